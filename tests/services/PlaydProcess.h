#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace playd_test {

// A folder under /tmp that is removed with everything in it.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The real selvo-playd binary, spawned without a shell on 127.0.0.1 with port 0; the
// port comes from its first line of output. Its log goes to playd.log in the data folder.
class PlaydProcess {
 public:
  PlaydProcess() = default;
  ~PlaydProcess();
  PlaydProcess(const PlaydProcess&) = delete;
  PlaydProcess& operator=(const PlaydProcess&) = delete;

  bool start(const std::string& dataDir, const std::vector<std::string>& extraArgs = {});
  unsigned short port() const { return port_; }
  pid_t pid() const { return pid_; }
  // SIGTERM, then waits for the exit; the exit code, or -1 if it did not exit in time
  // (it is then killed) or ended by a signal.
  int stop();
  // SIGKILL, as a crash or a power cut would end it, and waits for it to be gone.
  void kill();

 private:
  pid_t pid_ = -1;
  unsigned short port_ = 0;
};

}  // namespace playd_test
