// The play-quality run: the bot plays a fixed sample of stages and seeds (and survival
// games) while a QualityWatch looks on, and the figures are printed per hour of play with
// the bounds they must keep. The sample can be spread over several processes of this same
// program, each playing every jobs-th run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "apps/sim/HeadlessHost.h"
#include "apps/sim/QualityWatch.h"

namespace selvo {

struct QualityRun {
  int mode = 1;   // a GameData mode: stage or survival
  int stage = 1;  // 1-based; unused in survival
  uint32_t seed = 1;
  double limitSeconds = 600;
};

// "full": stages 1, 6, ..., 496 with seeds 1 to 10 and twenty half-hour survival games;
// "short": a bounded sample, the stages and seeds known for faults of play, every
// twentieth stage and a survival game past the time its ball once locked; empty for any
// other name.
std::vector<QualityRun> qualitySample(const std::string& name);

// One run from launch until its stage is cleared, its game is over or its time is up.
PlayFigures playQualityRun(const HeadlessOptions& options, const QualityRun& run);

// Plays runs part, part + jobs, ... and writes one line of figures for each.
void playQualityPart(const HeadlessOptions& options, const std::vector<QualityRun>& runs, int part,
                     int jobs, std::ostream& out);

// The whole sample, in jobs processes of self (in this one for a single job): a line per
// run, the summary, and whether every figure kept its bound.
bool runQuality(const HeadlessOptions& options, const std::string& sampleName, int jobs,
                const std::string& self, std::ostream& out);

}  // namespace selvo
