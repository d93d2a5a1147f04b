// The rules every stage of the stage file keeps: blocks on the grid (rows 0..16, columns
// 0..10), one block a cell, valid codes, at least one breakable block, every breakable
// block reachable by the ball from the open field below, and a gentle first ten stages
// (at most 40 blocks, no fixed block). The generator checks its stages with it, and the
// build checks the written file.
#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/stages/StageFile.h"

namespace assetgen {

namespace stages {

// The first stages stay small and free of fixed blocks.
constexpr int kGentleStages = 10;
constexpr int kGentleMaxBlocks = 40;

// Breakable blocks of the record the ball cannot reach from the open field below.
int walledInCount(const StageRecord& stage);

// Checks one record as stage index; problems go to report, one a line.
bool checkStage(const StageRecord& stage, int index, std::string& report);
// Checks all records and their number; problems go to report, one a line.
bool checkStageModel(const std::vector<StageRecord>& stages, std::string& report);

}  // namespace stages

// Checks the bytes of a stage file: its format and every rule above. On success report
// holds a one-line summary, otherwise every problem found.
bool checkStages(const std::string& fileBytes, std::string& report);

}  // namespace assetgen
