#include "engine/platform/StoredFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

StoredFile withState(StoredFile::State state) {
  StoredFile file;
  file.state = state;
  return file;
}

}  // namespace

StoredFile readStoredFile(const std::string& fullPath) {
  using State = StoredFile::State;
  const int fd = open(fullPath.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return withState(errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unreadable);
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return withState(State::Unreadable);
  }
  if (static_cast<unsigned long long>(st.st_size) > StoredFile::kMaxBytes) {
    close(fd);
    return withState(State::TooLarge);
  }
  StoredFile file = withState(State::Read);
  char buffer[16384];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      file = withState(State::Unreadable);
      break;
    }
    if (got == 0) break;
    file.bytes.append(buffer, static_cast<size_t>(got));
    // The file grew while we read it.
    if (file.bytes.size() > StoredFile::kMaxBytes) {
      file = withState(State::TooLarge);
      break;
    }
  }
  close(fd);
  return file;
}

}  // namespace engine
