// One side of a headless battle, in a process of its own (the engine is one per process):
// a full headless host launched as a phone starts, played by the bot, that runs a frame
// whenever the battle's parent says so, with the host events the parent hands over, and
// answers with the play-game requests its core made meanwhile.
#pragma once

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"

namespace selvo {

// The descriptors a side process finds its channel on.
constexpr int kBattleSideReadFd = 3;
constexpr int kBattleSideWriteFd = 4;

// Runs until the parent says "quit" or goes away; the process's exit code.
int runBattleSide(int side, HeadlessOptions options, BotPlan plan);

}  // namespace selvo
