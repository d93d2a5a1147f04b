#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/platform/PlistReader.h"
#include "engine/platform/PlistWriter.h"

namespace engine {

namespace {

FileUtils* gInstance = nullptr;

std::string withTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

bool isRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string parentDirectory(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string defaultWritablePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Relative values are invalid for XDG variables and must be ignored.
  if (xdg && xdg[0] == '/') return withTrailingSlash(xdg) + "selvo/";
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return "/tmp/selvo/";
  return withTrailingSlash(home) + ".local/share/selvo/";
}

bool writeAll(FILE* file, const std::string& content) {
  if (!content.empty() && std::fwrite(content.data(), 1, content.size(), file) != content.size())
    return false;
  return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}

// Makes the rename itself durable; a failure here cannot be undone, so it is not reported.
void syncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The whole of fd into out; a file may grow between its size check and its read.
FileUtils::ReadStatus readAtMost(int fd, size_t limit, std::vector<unsigned char>& out) {
  unsigned char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return FileUtils::ReadStatus::kRead;
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileUtils::ReadStatus::kUnreadable;
    }
    if (out.size() + static_cast<size_t>(got) > limit) return FileUtils::ReadStatus::kTooLarge;
    out.insert(out.end(), chunk, chunk + got);
  }
}

}  // namespace

FileUtils* FileUtils::getInstance() {
  if (!gInstance) gInstance = new FileUtils();
  return gInstance;
}

void FileUtils::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

FileUtils::FileUtils() = default;

void FileUtils::setResourceRoot(const std::string& root) {
  root_ = withTrailingSlash(root);
  rebuildSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  addedPaths_.clear();
  for (const auto& path : paths) addSearchPath(path);
  rebuildSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (path.empty()) return;
  const std::string resolved = resolveSearchPath(path);
  for (const auto& existing : addedPaths_) {
    if (resolveSearchPath(existing) == resolved) return;
  }
  if (front) {
    addedPaths_.insert(addedPaths_.begin(), path);
  } else {
    addedPaths_.push_back(path);
  }
  rebuildSearchPaths();
}

std::string FileUtils::resolveSearchPath(const std::string& path) const {
  if (isAbsolutePath(path)) return withTrailingSlash(path);
  return root_ + withTrailingSlash(path);
}

void FileUtils::rebuildSearchPaths() {
  foundPaths_.clear();
  searchPaths_.clear();
  if (!root_.empty()) searchPaths_.push_back(root_);
  for (const auto& path : addedPaths_) {
    std::string resolved = resolveSearchPath(path);
    if (std::find(searchPaths_.begin(), searchPaths_.end(), resolved) == searchPaths_.end())
      searchPaths_.push_back(std::move(resolved));
  }
}

std::string FileUtils::fullPathForFilename(const std::string& filename) const {
  if (filename.empty()) return "";
  if (isAbsolutePath(filename)) return isRegularFile(filename) ? filename : "";
  // Screens look the same images up again and again (every block burst); resources do not
  // move during a run, so found paths are remembered until the search paths change.
  const auto known = foundPaths_.find(filename);
  if (known != foundPaths_.end()) return known->second;
  for (const auto& path : searchPaths_) {
    std::string candidate = path + filename;
    if (isRegularFile(candidate)) return foundPaths_.emplace(filename, candidate).first->second;
  }
  return "";
}

bool FileUtils::isFileExist(const std::string& filename) const {
  return !fullPathForFilename(filename).empty();
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
  return !path.empty() && path[0] == '/';
}

std::string FileUtils::getStringFromFile(const std::string& filename) const {
  const std::vector<unsigned char> data = getDataFromFile(filename);
  return std::string(data.begin(), data.end());
}

FileUtils::ReadStatus FileUtils::readWholeFile(const std::string& filename,
                                               std::vector<unsigned char>& out) const {
  out.clear();
  if (filename.empty()) return ReadStatus::kMissing;
  // A name is looked up in the search paths; what exists but is no regular file still
  // exists, so it is told apart from a missing one.
  const std::string path = fullPathForFilename(filename);
  if (path.empty()) {
    struct stat st;
    const bool exists = isAbsolutePath(filename) && stat(filename.c_str(), &st) == 0;
    return exists ? ReadStatus::kNotAFile : ReadStatus::kMissing;
  }
  // Non-blocking: a pipe put in place of a file after the check must not hang the read.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? ReadStatus::kMissing : ReadStatus::kUnreadable;
  ReadStatus status = ReadStatus::kRead;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    status = ReadStatus::kUnreadable;
  } else if (!S_ISREG(st.st_mode)) {
    status = ReadStatus::kNotAFile;
  } else if (static_cast<unsigned long long>(st.st_size) > kMaxReadBytes) {
    status = ReadStatus::kTooLarge;
  } else {
    status = readAtMost(fd, kMaxReadBytes, out);
  }
  close(fd);
  if (status != ReadStatus::kRead) out.clear();
  return status;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<unsigned char> data;
  readWholeFile(filename, data);
  return data;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
  const std::vector<unsigned char> data = getDataFromFile(filename);
  return getValueMapFromData(reinterpret_cast<const char*>(data.data()), data.size());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
  return PlistReader::parse(data, size);
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) const {
  if (fullPath.empty() || fullPath.back() == '/') return false;
  const std::string temporary = fullPath + ".tmp-" + std::to_string(getpid());
  FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  const bool written = writeAll(file, content);
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), fullPath.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  syncDirectory(parentDirectory(fullPath));
  return true;
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
  return writeStringToFile(PlistWriter::write(map), fullPath);
}

std::string FileUtils::getWritablePath() const {
  std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  createDirectory(path);
  return path;
}

void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withTrailingSlash(path);
}

bool FileUtils::createDirectory(const std::string& path) const {
  if (path.empty()) return false;
  std::string partial;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    partial = path.substr(0, slash);
    if (!partial.empty() && mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return false;
    start = slash + 1;
  }
  return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& path) const {
  return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace engine
