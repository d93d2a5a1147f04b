/*
 * Starts the simulator with a pipe as its standard output and reads that pipe until it closes or
 * the deadline passes. The end of the output counts as finished and lets the exit code through; a
 * missed deadline means a kill and no output. Either way the child is waited for before the result
 * goes back.
 */
#include "tests/apps/SimProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace selvo::testing {

SimResult runSim(std::vector<std::string> args, std::chrono::seconds timeout) {
  SimResult result;
  args.insert(args.begin(), SELVO_SIM);
  // Filled only after the insert above: argv points into the strings of args, and inserting moves
  // them.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, SELVO_SIM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent holds a write end, read never reports the end of the output.
  close(out[1]);
  if (error == 0) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    bool finished = false;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      // Waking every 200 ms lets a silent run still meet the deadline.
      if (poll(&p, 1, 200) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0) {
        finished = true;
        break;
      }
      result.output.append(chunk, static_cast<size_t>(n));
    }
    // The processes it starts are its children and leave when it does.
    if (!finished) kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (finished && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (!finished) result.output.clear();
  }
  close(out[0]);
  return result;
}

}  // namespace selvo::testing
