#include "apps/desktop/ServiceLauncher.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>
#include <vector>

extern char** environ;

namespace selvo {

namespace {
// A service nobody is connected to for this long ends by itself; the next window that
// finds none starts it again.
constexpr int kIdleSeconds = 600;
// A player alone on this machine gets a bot opponent rather than an expired request.
constexpr int kBotAfterSeconds = 15;
}  // namespace

std::string findServiceProgram() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return {};
  const std::filesystem::path folder = self.parent_path();
  // Installed side by side; in the build tree the service has a folder of its own.
  for (const std::filesystem::path& candidate :
       {folder / "selvo-playd", folder / "../../services/playd/selvo-playd"}) {
    if (::access(candidate.c_str(), X_OK) == 0)
      return std::filesystem::weakly_canonical(candidate, error).string();
  }
  return {};
}

bool startService(const std::string& program, std::uint16_t port, const std::string& dataDir) {
  if (program.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(dataDir, error);
  if (error || ::chmod(dataDir.c_str(), 0700) != 0) return false;
  const std::string log = dataDir + "/playd.log";
  std::vector<std::string> args = {program, "--listen", "127.0.0.1:" + std::to_string(port),
                                   "--data", dataDir};
  for (const auto& [flag, seconds] :
       {std::pair{"--exit-when-idle", kIdleSeconds}, std::pair{"--bot-after", kBotAfterSeconds}}) {
    args.push_back(flag);
    args.push_back(std::to_string(seconds));
  }
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                   O_WRONLY | O_CREAT | O_APPEND, 0600);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Its own session: closing the window's terminal does not end the service.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  // Reaped beside the game should it end while the window is open.
  std::thread([pid] {
    int status = 0;
    ::waitpid(pid, &status, 0);
  }).detach();
  return true;
}

}  // namespace selvo
