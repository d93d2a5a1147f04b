// Plays stages with the bot in simulated time and prints a line per stage
// ("stage 12 cleared 41.3 s score 5200 stars 2") and a closing summary. The application
// is made of singletons, so stages run in parallel as worker processes, each launching
// the game once per stage and keeping its decoded images across the launches; every
// stage starts from a fresh launch, so the lines and the summary do not depend on how
// many workers there are.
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
// Stages first..last on up to `jobs` processes (1: in this one), lines in stage order;
// returns the number that were not cleared. A given data folder is shared by all stages,
// so they then play one after another; otherwise each stage has a throwaway folder, in
// memory where the system offers one.
int playAllStages(const HeadlessOptions& options, int first, int last, double limitSeconds,
                  int jobs, std::ostream& out);
// The processor cores this process may run on.
int availableCores();

}  // namespace selvo
