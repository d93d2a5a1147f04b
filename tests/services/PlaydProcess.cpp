/*
 * Runs the selvo-playd program as a child process for the end-to-end tests and makes the throwaway
 * folder for its data. start() lets the system pick a port and reads it from the child's first
 * line of output. stop() asks for a clean exit and returns the exit code, while kill() is the
 * forced way that the destructor takes. They share the process id, which is -1 when there is no
 * child left to signal or wait for.
 */
#include "tests/services/PlaydProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace playd_test {

namespace {
constexpr int kStartTimeoutMs = 10000;
constexpr auto kStopTimeout = std::chrono::seconds(10);
}  // namespace

TemporaryFolder::TemporaryFolder() {
  char pattern[] = "/tmp/playd-test-XXXXXX";
  if (::mkdtemp(pattern) != nullptr) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  // With the error code, a failed delete does not throw out of the destructor.
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

PlaydProcess::~PlaydProcess() { kill(); }

void PlaydProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

bool PlaydProcess::start(const std::string& dataDir, const std::vector<std::string>& extraArgs) {
  int out[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return false;
  const std::string logPath = dataDir + "/playd.log";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on stdout stays open in the child, while both pipe ends close at exec.
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<std::string> args = {SELVO_PLAYD, "--listen", "127.0.0.1:0", "--data", dataDir};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, SELVO_PLAYD, &actions, nullptr, argv.data(), environ);
  // The parent's write end must go too, or a child that dies early would not end the read below.
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    ::close(out[0]);
    return false;
  }
  std::string line;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
  // The line may come in pieces, so the deadline covers all reads together.
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd waiting{out[0], POLLIN, 0};
    if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t n = ::read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;
    line.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  const std::string prefix = "listening 127.0.0.1:";
  // The child may still be running here; the destructor ends it.
  if (line.compare(0, prefix.size(), prefix) != 0) return false;
  port_ = static_cast<unsigned short>(std::atoi(line.c_str() + prefix.size()));
  return port_ != 0;
}

int PlaydProcess::stop() {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kStopTimeout;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      // A child ended by a signal has no exit code and gives -1.
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
  return -1;
}

}  // namespace playd_test
