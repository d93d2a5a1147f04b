#include "apps/sim/BattleSideProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include "apps/sim/BattleSide.h"

extern char** environ;

namespace selvo {

namespace {

// Pipe ends are kept above the descriptors a side finds its channel on.
constexpr int kFirstParentFd = 10;

// Moves fd up and marks it close-on-exec, so no side inherits another's pipes and placing
// a side's ends on its fixed descriptors never meets one of them; -1 when that fails.
int lift(int fd) {
  const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, kFirstParentFd);
  ::close(fd);
  return high;
}

}  // namespace

BattleSideStart startBattleSide(std::vector<std::string> args, bool quietOutput) {
  BattleSideStart start;
  int toSide[2];
  int fromSide[2];
  if (args.empty() || ::pipe(toSide) != 0) return start;
  if (::pipe(fromSide) != 0) {
    ::close(toSide[0]);
    ::close(toSide[1]);
    return start;
  }
  bool lifted = true;
  for (int* end : {&toSide[0], &toSide[1], &fromSide[0], &fromSide[1]}) {
    *end = lift(*end);
    lifted = lifted && *end >= 0;
  }
  start.channel = std::make_unique<BattleChannel>(fromSide[0], toSide[1]);
  if (lifted) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toSide[0], kBattleSideReadFd);
    posix_spawn_file_actions_adddup2(&actions, fromSide[1], kBattleSideWriteFd);
    if (quietOutput)
      posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&start.pid, args[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
      start.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  for (int end : {toSide[0], fromSide[1]})
    if (end >= 0) ::close(end);
  return start;
}

}  // namespace selvo
