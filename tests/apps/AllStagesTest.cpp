// selvo-sim --all-stages plays stages on worker processes: the lines and the summary must
// not depend on how many there are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace {

constexpr auto kTimeout = std::chrono::seconds(60);

// selvo-sim's standard output, or "" when it failed to finish in time; the exit status in
// status (-1 when killed).
std::string runSim(std::vector<std::string> args, int& status) {
  status = -1;
  args.insert(args.begin(), SELVO_SIM);
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  const int error = posix_spawn(&pid, SELVO_SIM, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string output;
  if (error == 0) {
    const auto deadline = std::chrono::steady_clock::now() + kTimeout;
    bool finished = false;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{out[0], POLLIN, 0};
      if (poll(&p, 1, 200) <= 0) continue;
      char chunk[4096];
      const ssize_t n = read(out[0], chunk, sizeof chunk);
      if (n <= 0) {
        finished = true;
        break;
      }
      output.append(chunk, static_cast<size_t>(n));
    }
    // Its workers are its own children and leave when it does.
    if (!finished) kill(pid, SIGKILL);
    int wait = 0;
    waitpid(pid, &wait, 0);
    if (finished && WIFEXITED(wait)) status = WEXITSTATUS(wait);
    if (!finished) output.clear();
  }
  close(out[0]);
  return output;
}

TEST(AllStagesTest, TheSummaryIsTheSameWhateverTheNumberOfWorkers) {
  int status = 0;
  const std::string one = runSim({"--all-stages", "--stages", "1-6", "--jobs", "1"}, status);
  EXPECT_EQ(status, 0);
  ASSERT_NE(one.find("summary: 6 of 6 stages cleared"), std::string::npos) << one;
  ASSERT_NE(one.find("stage 1 "), std::string::npos) << one;
  for (const char* jobs : {"3", "9"}) {
    EXPECT_EQ(runSim({"--all-stages", "--stages", "1-6", "--jobs", jobs}, status), one)
        << jobs << " workers";
    EXPECT_EQ(status, 0);
  }
}

TEST(AllStagesTest, RefusesBadRangesAndCounts) {
  for (std::vector<std::string> args : {std::vector<std::string>{"--stages", "0-3"},
                                        {"--stages", "5-2"},
                                        {"--stages", "1-501"},
                                        {"--stages", "7"},
                                        {"--jobs", "0"},
                                        {"--jobs", "x"}}) {
    args.insert(args.begin(), "--all-stages");
    int status = 0;
    runSim(args, status);
    EXPECT_EQ(status, 2) << args[1] << " " << args[2];
  }
}

}  // namespace
