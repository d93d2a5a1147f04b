/*
 * Turns resource names into paths, reads whole files under a size cap, and replaces files so that
 * a failed write leaves the old content in place. A read goes from a name through the search paths
 * to readPath, whose status the string, data and map getters drop in favour of an empty result.
 * root_ and addedPaths_ are the source from which searchPaths_ is rebuilt, and foundPaths_ caches
 * lookups until the next rebuild. Const lookups still fill that cache, so calls from several
 * threads need a lock outside. removeStaleTemporaryFiles has to run before the first write,
 * because it counts this process's own temporary files as stale.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>

#include "engine/platform/PlistReader.h"
#include "engine/platform/PlistWriter.h"

namespace engine {

namespace {

FileUtils* gInstance = nullptr;

// An empty path stays empty, so a root or writable path that is not set does not turn into "/".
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

// "/a/b.txt" gives "/a", "/b.txt" gives "/", and a bare "b.txt" gives "." so that the result can
// be opened as a directory.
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
  // Without an absolute HOME the user's home comes from the password database, which may have no
  // entry for this uid.
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user ? user->pw_dir : nullptr;
  }
  if (!home || home[0] != '/') return "/tmp/selvo/";
  return withTrailingSlash(home) + ".local/share/selvo/";
}

// fflush hands the stdio buffer to the kernel and fsync then puts it on the disk, so the order
// matters. Both must succeed before the caller renames the file over the old one.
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
  // Appends to out, so the cap counts what is already there; the caller passes it in empty.
  unsigned char chunk[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got == 0) return FileUtils::ReadStatus::kRead;
    if (got < 0) {
      if (errno == EINTR) continue;
      return FileUtils::ReadStatus::kUnreadable;
    }
    // Tested before the append, so out does not grow past the limit. A file of exactly limit bytes
    // still passes.
    if (out.size() + static_cast<size_t>(got) > limit) return FileUtils::ReadStatus::kTooLarge;
    out.insert(out.end(), chunk, chunk + got);
  }
}

// Shared by temporaryPathFor, which builds names with it, and temporaryOwner, which recognises
// them; the clean-up depends on both using the same mark.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr int kMaxAsideNames = 1000;

// Local time to the second, 15 characters long. Two calls within one second give the same text,
// which is why keepAside also numbers its names.
std::string dateStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// The pid of "<file>.tmp-<pid>", or 0 when the name is not one of our temporary files.
pid_t temporaryOwner(const std::string& name) {
  // The last mark counts, so "a.tmp-1.tmp-22" belongs to 22. A name that starts with the mark has
  // no file name before it and is refused.
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return 0;
  const std::string digits = name.substr(mark + std::char_traits<char>::length(kTemporaryMark));
  // Nine digits reach 999999999 at most, which keeps the sum below from overflowing a 32-bit pid.
  if (digits.empty() || digits.size() > 9) return 0;
  pid_t pid = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return pid;
}

// Signal 0 delivers nothing and only checks the pid. EPERM means that the process exists but
// belongs to someone else, so it counts as running.
bool isRunning(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

// Copies the bytes to `target` without ever replacing a file already there.
bool copyWithoutReplacing(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  // O_EXCL makes an existing target fail with EEXIST, which keepAside reads from errno as the sign
  // to try the next number.
  const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  size_t done = 0;
  // write may take fewer bytes than asked, so done marks where the next call goes on. An
  // interrupted call is repeated; any other failure leaves done short and so fails the copy.
  while (done < content.size()) {
    const ssize_t wrote = write(fd, content.data() + done, content.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) break;
    done += static_cast<size_t>(wrote);
  }
  const bool ok = done == content.size() && fsync(fd) == 0;
  // close comes first in the test so that it runs on success and failure alike. An incomplete
  // target is removed, since it would otherwise pass for a good copy.
  if (close(fd) != 0 || !ok) {
    unlink(target.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Created on first use. A call after destroyInstance makes a new object with no root, search paths
// or writable path, and pointers from before are dangling.
FileUtils* FileUtils::getInstance() {
  if (!gInstance) gInstance = new FileUtils();
  return gInstance;
}

void FileUtils::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

FileUtils::FileUtils() = default;

// Relative search paths lie under the root, so a new root moves them too and they have to be
// resolved again.
void FileUtils::setResourceRoot(const std::string& root) {
  root_ = withTrailingSlash(root);
  rebuildSearchPaths();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
  addedPaths_.clear();
  for (const auto& path : paths) addSearchPath(path);
  // Needed for an empty list: addSearchPath is then not called, and the old searchPaths_ and cache
  // would stay in force.
  rebuildSearchPaths();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
  if (path.empty()) return;
  const std::string resolved = resolveSearchPath(path);
  // Compared in resolved form: with the root "/r/", the paths "img", "img/" and "/r/img" are one
  // and the same.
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

// With the root "/r/", "img" becomes "/r/img/" while "/x" becomes "/x/". With no root a relative
// path stays relative to the working directory.
std::string FileUtils::resolveSearchPath(const std::string& path) const {
  if (isAbsolutePath(path)) return withTrailingSlash(path);
  return root_ + withTrailingSlash(path);
}

void FileUtils::rebuildSearchPaths() {
  // A remembered path may come from a folder that is now gone or that another one now precedes.
  foundPaths_.clear();
  searchPaths_.clear();
  if (!root_.empty()) searchPaths_.push_back(root_);
  for (const auto& path : addedPaths_) {
    std::string resolved = resolveSearchPath(path);
    // Paths that differed when added can meet after a root change: "img" and "/b/img" both resolve
    // to "/b/img/" once the root is "/b/". The earlier one keeps its place.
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
  // Only hits are remembered. A name that was not found is searched again next time, so a file
  // that appears later is picked up.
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
  return readPath(path, kMaxReadBytes, out);
}

FileUtils::ReadStatus FileUtils::readPath(const std::string& fullPath, size_t limit,
                                          std::vector<unsigned char>& out) {
  out.clear();
  // Non-blocking: a pipe put in place of a file after the check must not hang the read.
  const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  // ENOTDIR means that a part of the path is not a folder, so nothing can exist there and it
  // counts as missing. Other errors may hide an existing file and are reported as unreadable.
  if (fd < 0)
    return errno == ENOENT || errno == ENOTDIR ? ReadStatus::kMissing : ReadStatus::kUnreadable;
  ReadStatus status = ReadStatus::kRead;
  struct stat st;
  // The checks use the open descriptor, not the path, so the file that is checked is also the one
  // that is read.
  if (fstat(fd, &st) != 0) {
    status = ReadStatus::kUnreadable;
  } else if (!S_ISREG(st.st_mode)) {
    status = ReadStatus::kNotAFile;
  } else if (static_cast<unsigned long long>(st.st_size) > limit) {
    status = ReadStatus::kTooLarge;
  } else {
    status = readAtMost(fd, limit, out);
  }
  close(fd);
  // Drops the bytes gathered before a late failure, so a caller does not take a partial file for a
  // whole one.
  if (status != ReadStatus::kRead) out.clear();
  return status;
}

// The status is dropped, so an empty file and a failed read look the same here. Callers that must
// tell them apart use readWholeFile.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& filename) const {
  std::vector<unsigned char> data;
  readWholeFile(filename, data);
  return data;
}

ValueMap FileUtils::getValueMapFromFile(const std::string& filename) const {
  const std::vector<unsigned char> data = getDataFromFile(filename);
  // After a failed read the size is 0, which the parser refuses, and the result is an empty map.
  return getValueMapFromData(reinterpret_cast<const char*>(data.data()), data.size());
}

ValueMap FileUtils::getValueMapFromData(const char* data, size_t size) const {
  return PlistReader::parse(data, size);
}

bool FileUtils::writeStringToFile(const std::string& content, const std::string& fullPath) const {
  if (fullPath.empty() || fullPath.back() == '/') return false;
  // The temporary file lies in the target's own folder, because rename cannot cross file systems.
  const std::string temporary = temporaryPathFor(fullPath);
  // "w" empties a leftover of the same name, and "e" keeps the descriptor from being inherited by
  // programs started with exec.
  FILE* file = std::fopen(temporary.c_str(), "wbe");
  if (!file) return false;
  const bool written = writeAll(file, content);
  const bool closed = std::fclose(file) == 0;
  // The tests run in order, so the rename happens only once the content is on the disk and the
  // file is closed. Until then the old file stands untouched.
  if (!written || !closed || std::rename(temporary.c_str(), fullPath.c_str()) != 0) {
    unlink(temporary.c_str());
    return false;
  }
  syncDirectory(parentDirectory(fullPath));
  return true;
}

std::string FileUtils::temporaryPathFor(const std::string& fullPath) {
  // The pid keeps two processes that write the same file apart: process 4711 saving "a.plist" uses
  // "a.plist.tmp-4711".
  return fullPath + kTemporaryMark + std::to_string(getpid());
}

std::string FileUtils::keepAside(const std::string& fullPath) const {
  if (fullPath.empty() || !isRegularFile(fullPath)) return "";
  const std::string base = fullPath + ".damaged-" + dateStamp();
  // The first try uses the plain stamped name, the second adds "-2", and so on up to the limit.
  for (int n = 1; n <= kMaxAsideNames; ++n) {
    const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
    // A second name for the same bytes: the rename of the next write leaves it alone.
    bool kept = link(fullPath.c_str(), target.c_str()) == 0;
    // Some file systems have no hard links, so a failure other than a taken name falls back to
    // copying the bytes.
    if (!kept && errno != EEXIST) kept = copyWithoutReplacing(fullPath, target);
    if (kept) {
      syncDirectory(parentDirectory(fullPath));
      return target;
    }
    // errno comes from whichever call failed last, the link or the copy. Only a taken name is
    // worth another number.
    if (errno != EEXIST) return "";
  }
  return "";
}

int FileUtils::removeStaleTemporaryFiles(const std::string& folder) const {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  const std::string prefix = withTrailingSlash(folder);
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    const pid_t owner = temporaryOwner(name);
    if (owner <= 0) continue;
    // Start-up runs before this process writes anything, so its own pid is stale too.
    if (owner != getpid() && isRunning(owner)) continue;
    const std::string path = prefix + name;
    // A folder with a matching name is left alone, and only files that were really removed are
    // counted.
    if (isRegularFile(path) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

bool FileUtils::writeValueMapToFile(const ValueMap& map, const std::string& fullPath) const {
  return writeStringToFile(PlistWriter::write(map), fullPath);
}

std::string FileUtils::getWritablePath() const {
  std::string path = writablePath_.empty() ? defaultWritablePath() : writablePath_;
  // Runs on each call, so a folder deleted during the run comes back. The result is not checked; a
  // caller notices a failure when its write fails.
  createDirectory(path);
  return path;
}

// An empty path brings back the default.
void FileUtils::setWritablePath(const std::string& path) {
  writablePath_ = withTrailingSlash(path);
}

// Creates each leading part in turn: for "/a/b/" it skips the empty part, then tries "/a", "/a/b"
// and "/a/b/", where the last is already there.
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
  // EEXIST is also what mkdir reports for a plain file of that name, so only this check tells
  // whether the path is a folder.
  return isDirectory(path);
}

bool FileUtils::removeFile(const std::string& path) const {
  return !path.empty() && unlink(path.c_str()) == 0;
}

}  // namespace engine
