// Every stage of stage mode, designed in order: a gentle start, a steady rise in block
// count, grey and fixed blocks brought in bit by bit, and a round of pictures, shapes,
// patterns, words, walls and gun or magnet stages, with a bigger stage every 50th.
#pragma once

#include <vector>

#include "tools/assetgen/stages/StageColouring.h"
#include "tools/assetgen/stages/StageFile.h"

namespace assetgen::stages {

std::vector<StageRecord> designStages();

// What a single design is asked for: its place in the run and its budgets.
struct StagePlan {
  int index = 0;
  int target = 0;  // blocks wanted
  int maxBlocks = 0;
  int grey = 0;   // grey blocks wanted
  int fixed = 0;  // fixed blocks wanted
  int top = 1;    // first grid row of the design
  int round = 0;  // how many times this kind of design came before
  Scheme scheme = Scheme::ROWS;
  Palette palette;
};

// The designs with a content of their own; each returns a finished grid.
// Pictures: shown marks the pictures already used in the current cycle.
StageGrid designPicture(const StagePlan& plan, std::vector<bool>& shown);
StageGrid designWord(const StagePlan& plan);
StageGrid designWalls(const StagePlan& plan);
StageGrid designGunStage(const StagePlan& plan);
StageGrid designMagnetStage(const StagePlan& plan);
StageGrid designMilestone(const StagePlan& plan);

// Of several candidate grids, the one whose block count is nearest the plan's target
// without passing its maximum; the first one when none fits.
StageGrid nearestToTarget(const std::vector<StageGrid>& candidates, const StagePlan& plan);

}  // namespace assetgen::stages
