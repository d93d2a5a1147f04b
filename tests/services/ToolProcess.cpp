/*
 * Runs a child program and collects its standard output through a pipe. start() sets pid_ and
 * out_, readSome() moves output into buffered_, and readLine() and waitForExit() take it from
 * there. A pid_ of -1 means there is no child left to signal or reap, and an out_ of -1 that the
 * output has ended.
 */
#include "tests/services/ToolProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

extern char** environ;

namespace playd_test {

ToolProcess::~ToolProcess() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (out_ >= 0) ::close(out_);
}

bool ToolProcess::start(const std::string& program, const std::vector<std::string>& args,
                        const std::string& logPath) {
  int pipeEnds[2];
  // O_CLOEXEC keeps both original ends out of the new program; the copy that dup2 puts on standard
  // output stays open there.
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logPath.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers refer to strings inside all, so they are taken only once it is complete; growing
  // it later could move them.
  for (std::string& arg : all) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
  // The parent's write end is closed as well, or reading would never reach the end of the stream
  // after the child exits.
  posix_spawn_file_actions_destroy(&actions);
  ::close(pipeEnds[1]);
  out_ = pipeEnds[0];
  if (spawned == 0) return true;
  pid_ = -1;
  return false;
}

bool ToolProcess::readSome(std::chrono::steady_clock::time_point deadline) {
  if (out_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  pollfd waiting{out_, POLLIN, 0};
  if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[4096];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  if (n <= 0) {
    ::close(out_);
    out_ = -1;
    return false;
  }
  buffered_.append(buffer, static_cast<std::size_t>(n));
  return true;
}

std::string ToolProcess::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (buffered_.find('\n') == std::string::npos)
    if (!readSome(deadline)) return std::string();
  const std::size_t end = buffered_.find('\n');
  std::string line = buffered_.substr(0, end);
  // Later output stays buffered: "ab\ncd" returns "ab" and keeps "cd".
  buffered_.erase(0, end + 1);
  return line;
}

int ToolProcess::waitForExit(std::chrono::milliseconds timeout, std::string& output) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Output is drained before the exit is awaited, because a child blocked on a full pipe could not
  // finish. Both phases share one deadline.
  while (out_ >= 0 && readSome(deadline)) {
  }
  output = buffered_;
  buffered_.clear();
  while (pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      // Once reaped, the pid may be reused by the system, so it is forgotten before the destructor
      // could signal it. After a timeout it is kept, and the destructor kills the child.
      pid_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return -1;
}

int ToolProcess::stop(std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return -1;
  ::kill(pid_, SIGTERM);
  std::string ignored;
  return waitForExit(timeout, ignored);
}

unsigned short startListening(ToolProcess& process, const std::string& program,
                              const std::vector<std::string>& args, const std::string& logPath) {
  if (!process.start(program, args, logPath)) return 0;
  const std::string line = process.readLine(std::chrono::seconds(10));
  const std::string prefix = "listening 127.0.0.1:";
  if (line.compare(0, prefix.size(), prefix) != 0) return 0;
  return static_cast<unsigned short>(std::atoi(line.c_str() + prefix.size()));
}

}  // namespace playd_test
