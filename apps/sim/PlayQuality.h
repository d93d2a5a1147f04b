// The play-quality run: the bot plays a fixed sample of stages and seeds, survival games
// and battles while a QualityWatch looks on, and the figures are printed per hour of play
// with the bounds they must keep. The sample can be spread over several processes of this
// same program, each playing every jobs-th run.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "apps/sim/HeadlessHost.h"
#include "apps/sim/QualityWatch.h"

namespace selvo {

struct QualityRun {
  int mode = 1;   // a GameData mode: stage, survival or battle
  int stage = 1;  // 1-based; stage mode only
  uint32_t seed = 1;
  double limitSeconds = 600;
  // A battle: the side watched, in this process; the bot plays the other side in a side
  // process of this same program.
  int side = 0;
};

// "full": stages 1, 6, ..., 496 with seeds 1 to 10, twenty half-hour survival games and
// the battles of seeds 1 to 25; "short": a bounded sample, the stages and seeds known for
// faults of play, every twentieth stage, a survival game past the time its ball once
// locked and the battles of seeds 1 to 3; empty for any other name. A battle's seed seeds
// it as selvo-sim --battle --seed does, and each of its sides is watched in a run of its
// own.
std::vector<QualityRun> qualitySample(const std::string& name);

// One run from launch until its stage is cleared, its game is over or decided, or its
// time is up.
PlayFigures playQualityRun(const HeadlessOptions& options, const QualityRun& run);

// Plays runs part, part + jobs, ... and writes one line of figures for each.
void playQualityPart(const HeadlessOptions& options, const std::vector<QualityRun>& runs, int part,
                     int jobs, std::ostream& out);

// The whole sample, in jobs processes of self (in this one for a single job): a line per
// run, the summary, and whether every figure kept its bound.
bool runQuality(const HeadlessOptions& options, const std::string& sampleName, int jobs,
                const std::string& self, std::ostream& out);

}  // namespace selvo
