// Starting a battle side: this same program run with --battle-side, its channel on two
// pipes whose far ends sit on the side's fixed descriptors.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/sim/BattleChannel.h"

namespace selvo {

struct BattleSideStart {
  // -1 when it could not be started.
  pid_t pid = -1;
  // The parent's ends; null when the pipes could not be made.
  std::unique_ptr<BattleChannel> channel;
};

// Starts the program args[0] with args. quietOutput sends the side's standard output to
// /dev/null, for a parent whose own output is read by another process.
BattleSideStart startBattleSide(std::vector<std::string> args, bool quietOutput);

}  // namespace selvo
