#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace playd_test {

// A program of ours spawned without a shell, its standard output read through a pipe and
// its standard error sent to a log file. Killed by its pid when the test is done with it.
class ToolProcess {
 public:
  ToolProcess() = default;
  ~ToolProcess();
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  bool start(const std::string& program, const std::vector<std::string>& args,
             const std::string& logPath);
  pid_t pid() const { return pid_; }
  // The next whole line of output, without its newline; empty on timeout or end.
  std::string readLine(std::chrono::milliseconds timeout);
  // Everything printed until the exit, and the exit code (-1 on timeout or a signal).
  int waitForExit(std::chrono::milliseconds timeout, std::string& output);
  // SIGTERM and the exit code, as waitForExit.
  int stop(std::chrono::milliseconds timeout = std::chrono::seconds(10));

 private:
  bool readSome(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Starts the program and reads its first line, "listening 127.0.0.1:PORT"; the port, or 0.
unsigned short startListening(ToolProcess& process, const std::string& program,
                              const std::vector<std::string>& args, const std::string& logPath);

}  // namespace playd_test
