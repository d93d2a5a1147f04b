// Plays stages with the bot in simulated time and prints a line per stage
// ("stage 12 cleared 41.3 s score 5200 stars 2") and a closing summary.
#pragma once

#include <ostream>

#include "apps/sim/HeadlessHost.h"

namespace selvo {

struct StageRun {
  int stage = 0;  // 1-based
  bool cleared = false;
  double seconds = 0;
  int score = 0;
  int stars = 0;
};

// One stage from launch until it is cleared, lost for good, or the time limit passes.
StageRun playStage(const HeadlessOptions& options, int stage, double limitSeconds);
// Stages first..last; returns the number that were not cleared.
int playAllStages(const HeadlessOptions& options, int first, int last, double limitSeconds,
                  std::ostream& out);

}  // namespace selvo
