// selvo-sim --battle: two complete game processes, each played by the bot, matched in one
// stand-in room and run in lockstep on the fixed clock. Each frame the parent hands both
// sides the events due for them, lets each run one frame and feeds the requests they made
// to the room, so a seed and the options give the same run every time.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "apps/sim/FaultModel.h"

namespace selvo {

struct BattleOptions {
  // The run stops here at the latest (simulated seconds).
  double seconds = 900;
  uint32_t seed = 1;
  FaultSettings faults;
  // Side 1's process is killed at this time (simulated seconds); below 0: never.
  double vanishAt = -1;
  // The room says nothing about the vanished side.
  bool silentVanish = false;
  // Games after the first one.
  int rematches = 0;
  bool report = false;
  // Each side's last frame as PNG: "shot.png" gives "shot-0.png" and "shot-1.png".
  std::string screenshot;
  // Handed to both sides; empty: their defaults.
  std::string assetsDir;
  std::string language;
  std::string country;
};

// Runs the match with the program at selfPath as both sides; the report goes to out.
// The process's exit code.
int runBattle(const BattleOptions& options, const std::string& selfPath, std::ostream& out);

}  // namespace selvo
