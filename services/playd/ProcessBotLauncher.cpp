/*
 * Starts bot opponents as child processes and keeps each pid in children_ until the process has
 * been waited for. launch() spawns a bot and records it, and reap() collects the ones that have
 * exited without blocking. Someone has to call reap() regularly, since an ended bot otherwise
 * stays a zombie and still counts as running. The destructor asks the remaining bots to stop, then
 * kills those that don't.
 */
#include "services/playd/ProcessBotLauncher.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "services/playd/Log.h"

extern char** environ;

namespace selvo::playd {

namespace {
constexpr auto kStopWait = std::chrono::seconds(2);
constexpr auto kStopPoll = std::chrono::milliseconds(10);
// Simulated seconds; a battle is decided long before.
constexpr const char* kBotSecondsCeiling = "1800";
}  // namespace

ProcessBotLauncher::ProcessBotLauncher(std::string program, unsigned short port)
    : program_(std::move(program)), port_(port) {}

// Bots still playing when the service goes have nobody left to play with.
ProcessBotLauncher::~ProcessBotLauncher() {
  for (const pid_t child : children_) ::kill(child, SIGTERM);
  // One deadline covers all the bots together, so however many are left, the polite wait ends
  // after about two seconds.
  const auto deadline = std::chrono::steady_clock::now() + kStopWait;
  while (!children_.empty() && std::chrono::steady_clock::now() < deadline) {
    reap();
    if (!children_.empty()) std::this_thread::sleep_for(kStopPoll);
  }
  // SIGKILL can't be caught or ignored, so the blocking waitpid that follows it returns.
  for (const pid_t child : children_) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
  }
}

bool ProcessBotLauncher::launch(const std::string& name) {
  // The bot ends at its last result; --seconds is only its ceiling, without which a
  // headless game runs no time at all.
  std::vector<std::string> args = {
      program_, "--play", "battle", "--bot", "--service", "127.0.0.1:" + std::to_string(port_),
      "--name", name,     "--pace", "1",     "--seconds", kBotSecondsCeiling};
  // argv points into the strings of args, so args must stay unchanged until posix_spawn has
  // returned.
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Closes descriptors 3 and up in the child; stderr stays shared with the service.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
  pid_t child = -1;
  const int spawned =
      posix_spawn(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns the error number itself. On failure no pid is recorded, so reap() never
  // waits for it.
  if (spawned != 0) {
    logLine("bot launch failed: " + program_);
    return false;
  }
  children_.push_back(child);
  logLine("bot started name=" + name + " pid=" + std::to_string(child));
  return true;
}

void ProcessBotLauncher::reap() {
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [](pid_t child) {
                                   int status = 0;
                                   const pid_t done = ::waitpid(child, &status, WNOHANG);
                                   // waitpid gives 0 while the bot still runs. On -1 there is no
                                   // child left to wait for, so the entry goes too, or it would
                                   // stay forever.
                                   if (done != child && done != -1) return false;
                                   logLine("bot ended pid=" + std::to_string(child));
                                   return true;
                                 }),
                  children_.end());
}

std::string defaultBotProgram() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "selvo-sim";
  const std::filesystem::path beside = self.parent_path() / "selvo-sim";
  if (std::filesystem::exists(beside, ec)) return beside.string();
  // Three levels up from the executable: /b/services/playd/x gives /b/apps/sim/selvo-sim.
  const std::filesystem::path buildTree =
      self.parent_path().parent_path().parent_path() / "apps" / "sim" / "selvo-sim";
  if (std::filesystem::exists(buildTree, ec)) return buildTree.string();
  return beside.string();
}

}  // namespace selvo::playd
