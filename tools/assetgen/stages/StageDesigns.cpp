/*
 * Walks through the stage indexes in order and turns each into a record. designStages derives a
 * StagePlan from the index, a milestone or the design for the stage's kind draws the grid from
 * that plan, and makePlayable has the last word before the grid becomes a record. The round
 * counters and the marks of shown pictures carry over from stage to stage, so a stage depends on
 * those before it as well as on its index.
 */
#include "tools/assetgen/stages/StageDesigns.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "tools/assetgen/stages/StageChecker.h"
#include "tools/assetgen/stages/StageShapes.h"

namespace assetgen::stages {

namespace {

constexpr int kMilestoneEvery = 50;
constexpr int kGreyFromStage = 10;
constexpr int kFixedFromStage = 20;
constexpr int kSpecialsFromStage = 30;

enum class Kind { PICTURE, GEOMETRIC, PATTERN, WALLS, WORD, ISLANDS, SPECIAL };

// The round of ten that keeps the run varied.
constexpr Kind kRound[10] = {Kind::PICTURE, Kind::GEOMETRIC, Kind::PATTERN, Kind::PICTURE,
                             Kind::WALLS,   Kind::WORD,      Kind::ISLANDS, Kind::PICTURE,
                             Kind::SPECIAL, Kind::GEOMETRIC};

// Blocks wanted: a steady rise with a gentle swell, and an easier stage now and then.
int targetBlocks(int index) {
  // Runs from 14 at index 0 to 40 at index 9, which is exactly kGentleMaxBlocks.
  if (index < kGentleStages) return 14 + (index * 26) / (kGentleStages - 1);
  const double t = (index - kGentleStages) / double(kStageCount - 1 - kGentleStages);
  // The base climbs from 38 to 120, faster at first because the exponent is below 1. At index 10
  // it is 38; the sine factor of about 0.885 and the cut to 0.8 (10 % 7 is 3) make 26.9, rounded
  // to 27.
  double target = 38 + 82 * std::pow(t, 0.8);
  target *= 1 + 0.12 * std::sin(index * 1.7);
  if (index % 7 == 3) target *= 0.8;
  return static_cast<int>(std::lround(target));
}

int greyBudget(int index, int target) {
  if (index < kGreyFromStage || index % 9 == 4) return 0;
  const double t = (index - kGreyFromStage) / double(kStageCount - kGreyFromStage);
  // The share grows from 5 percent to just under 30 percent of the target. At index 10 a target of
  // 27 gives 1.35, which rounds to 1 and is lifted to 2.
  return std::max(2, static_cast<int>(std::lround(target * (0.05 + 0.25 * t))));
}

int fixedBudget(int index) {
  if (index < kFixedFromStage || index % 3 == 1) return 0;
  const double t = (index - kFixedFromStage) / double(kStageCount - kFixedFromStage);
  return 2 + static_cast<int>(std::lround(14 * t));
}

StageGrid drawShape(const Shape& shape, const StagePlan& plan) {
  std::vector<StageGrid> candidates;
  for (int size = shape.minSize; size <= shape.maxSize; ++size) {
    StageGrid grid;
    shape.draw(grid, plan.top, size);
    // A size that lost blocks over the edge would show a cut-off shape, so it is no candidate.
    if (grid.dropped() == 0 && grid.count() > 0) candidates.push_back(grid);
  }
  // When no size fits at plan.top, the smallest is drawn from row 0, where it has the most rows
  // below it, and is taken even if blocks are dropped.
  if (candidates.empty()) {
    StageGrid grid;
    shape.draw(grid, 0, shape.minSize);
    candidates.push_back(grid);
  }
  StageGrid grid = nearestToTarget(candidates, plan);
  colourCells(grid, plan.scheme, plan.palette);
  return grid;
}

StageGrid drawIslandStage(const StagePlan& plan) {
  // The seed comes from the index alone, so a stage comes out the same on every run. The generator
  // is made outside the loop so that each attempt continues its sequence instead of repeating the
  // first.
  StageRng rng(static_cast<uint32_t>(plan.index) * 7919u + 17u);
  std::vector<StageGrid> candidates;
  for (int attempt = 0; attempt < 6; ++attempt) {
    StageGrid grid;
    // One row for every five blocks wanted, at least 4, and top + rows stays within the last grid
    // row: a target of 60 gives 12 rows.
    const int rows = std::clamp(plan.target / 5, 4, kGridRows - 1 - plan.top);
    drawIslands(grid, plan.top, plan.top + rows, plan.target, rng);
    candidates.push_back(grid);
  }
  StageGrid grid = nearestToTarget(candidates, plan);
  colourCells(grid, plan.scheme, plan.palette);
  return grid;
}

// Grey and fixed blocks for the designs that leave them to the plan.
void addHardBlocks(StageGrid& grid, const StagePlan& plan) {
  // The two styles change at different paces, every third and every second index, which varies
  // their pairing. Fixed blocks go last so that their reach test sees the grid with its grey
  // blocks in place.
  addGrey(grid, static_cast<GreyStyle>((plan.index / 3) % kGreyStyleCount), plan.grey);
  addFixed(grid, static_cast<FixedStyle>((plan.index / 2) % kFixedStyleCount), plan.fixed);
}

StageGrid designOne(const StagePlan& plan, Kind kind, std::vector<bool>& shownPictures) {
  const auto& geometric = geometricShapes();
  const auto& patterns = patternShapes();
  switch (kind) {
    case Kind::PICTURE: return designPicture(plan, shownPictures);
    case Kind::WORD: return designWord(plan);
    case Kind::WALLS: return designWalls(plan);
    case Kind::GEOMETRIC: {
      StageGrid grid = drawShape(geometric[plan.round % geometric.size()], plan);
      addHardBlocks(grid, plan);
      return grid;
    }
    case Kind::PATTERN: {
      StageGrid grid = drawShape(patterns[plan.round % patterns.size()], plan);
      addHardBlocks(grid, plan);
      return grid;
    }
    case Kind::ISLANDS: {
      StageGrid grid = drawIslandStage(plan);
      addHardBlocks(grid, plan);
      return grid;
    }
    case Kind::SPECIAL: return plan.round % 2 == 0 ? designGunStage(plan) : designMagnetStage(plan);
  }
  return StageGrid();
}

Kind kindOf(int index) {
  const Kind kind = kRound[index % 10];
  if (kind == Kind::SPECIAL && index < kSpecialsFromStage) return Kind::GEOMETRIC;
  return kind;
}

// A design that walled blocks in keeps its shape with grey blocks instead of fixed ones.
void makePlayable(StageGrid& grid, int index) {
  if (walledInCount(grid.toRecord(0)) == 0) return;
  std::fprintf(stderr, "assetgen: stage %d walled blocks in; fixed blocks turned grey\n",
               index + 1);
  // Starts as all zeros, so the loop has to fill every entry; a code left out would turn into 0.
  CodeMap map{};
  for (int code = 0; code < static_cast<int>(map.size()); ++code)
    map[code] = code == kFixedCode ? kGreyCode : code;
  grid.recolour(map);
}

}  // namespace

StageGrid nearestToTarget(const std::vector<StageGrid>& candidates, const StagePlan& plan) {
  if (candidates.empty()) return StageGrid();
  std::size_t best = 0;
  int bestMiss = -1;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const int count = candidates[i].count();
    if (count > plan.maxBlocks) continue;
    const int miss = std::abs(count - plan.target);
    // Only a strictly smaller miss wins, so a tie keeps the earlier candidate: for a target of 50,
    // counts of 46 and 54 give 46. In drawShape that is the smaller size.
    if (bestMiss < 0 || miss < bestMiss) {
      best = i;
      bestMiss = miss;
    }
  }
  return candidates[best];
}

std::vector<StageRecord> designStages() {
  std::vector<StageRecord> stages;
  // Indexed by Kind, so it needs one entry for each of its values.
  int rounds[7] = {};
  std::vector<bool> shownPictures;
  for (int index = 0; index < kStageCount; ++index) {
    StagePlan plan;
    plan.index = index;
    plan.target = targetBlocks(index);
    plan.maxBlocks = index < kGentleStages ? kGentleMaxBlocks : kGridColumns * kGridRows;
    plan.grey = greyBudget(index, plan.target);
    plan.fixed = fixedBudget(index);
    plan.top = index < kGentleStages ? 2 : 1 + (index * 7 / 10) % 3;
    plan.scheme = static_cast<Scheme>((index * 3 + index / 10) % kSchemeCount);
    // Without index / 10 the choice among ten palettes would depend only on the last digit of the
    // index, as kRound does, and each place in the round would keep one palette for good. Index 12
    // gives 85 % 10 = 5.
    plan.palette = palettes()[(index * 7 + index / 10) % palettes().size()];
    StageGrid grid;
    // Milestones fall on indexes 49, 99 and so on; they take the place of that slot's kind and
    // leave its round counter alone.
    if (index % kMilestoneEvery == kMilestoneEvery - 1) {
      grid = designMilestone(plan);
    } else {
      const Kind kind = kindOf(index);
      plan.round = rounds[static_cast<int>(kind)]++;
      grid = designOne(plan, kind, shownPictures);
    }
    makePlayable(grid, index);
    stages.push_back(grid.toRecord(index));
  }
  return stages;
}

}  // namespace assetgen::stages
