/*
 * Checks that stages can be played and describes each problem in a text report. checkStages
 * decodes the file bytes, and checkStageModel then runs checkStage on every record. Blocks are
 * laid out on a grid with one open row below it, and a flood from that row finds breakable blocks
 * the ball can't get to. Checking continues after a problem, so one run reports as many as it can.
 */
#include "tools/assetgen/stages/StageChecker.h"

#include <array>

namespace assetgen {

namespace stages {

namespace {

// checkStage uses this value to see whether a cell is taken, so it must differ from every valid
// block code.
constexpr int kEmpty = -1;
// One extra row below the grid: the open field where the ball lives.
constexpr int kFloodRows = kGridRows + 1;

using Cells = std::array<int, kFloodRows * kGridColumns>;

// Cells are stored row by row, so reachable can recover the column with % and the row with /.
int cellAt(int column, int row) { return row * kGridColumns + column; }

// Relies on the grey and colour codes forming one unbroken range.
bool breakable(int code) { return code >= kGreyCode && code <= kLastColourCode; }

std::string stageName(int index) { return "stage " + std::to_string(index + 1); }

// Cells the ball can get to from the open field, moving through empty and breakable cells;
// fixed blocks and the walls stop it.
std::array<bool, kFloodRows * kGridColumns> reachable(const Cells& cells) {
  std::array<bool, kFloodRows * kGridColumns> seen{};
  std::vector<int> todo;
  // The whole open row is a starting point, since no block can lie there.
  for (int column = 0; column < kGridColumns; ++column) {
    seen[cellAt(column, kGridRows)] = true;
    todo.push_back(cellAt(column, kGridRows));
  }
  while (!todo.empty()) {
    const int at = todo.back();
    todo.pop_back();
    const int column = at % kGridColumns;
    const int row = at / kGridColumns;
    // Moves go sideways, up and down but not diagonally, so a gap at a corner does not count as a
    // way in.
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      const int c = column + step[0];
      const int r = row + step[1];
      if (c < 0 || c >= kGridColumns || r < 0 || r >= kFloodRows) continue;
      const int next = cellAt(c, r);
      if (seen[next] || cells[next] == kFixedCode) continue;
      // Marked when pushed, not when popped, so a cell enters the list once at most.
      seen[next] = true;
      todo.push_back(next);
    }
  }
  return seen;
}

Cells cellsOf(const StageRecord& stage) {
  Cells cells;
  cells.fill(kEmpty);
  // Blocks off the grid are skipped to stay inside the array. If two share a cell the later one
  // counts, whereas checkStage keeps the first.
  for (const StageBlock& block : stage.blocks)
    if (block.column >= 0 && block.column < kGridColumns && block.row >= 0 && block.row < kGridRows)
      cells[cellAt(block.column, block.row)] = block.code;
  return cells;
}

int walledIn(const Cells& cells) {
  const auto seen = reachable(cells);
  int count = 0;
  // Stops before the open row, which holds no blocks.
  for (int at = 0; at < kGridRows * kGridColumns; ++at)
    if (breakable(cells[at]) && !seen[at]) ++count;
  return count;
}

}  // namespace

int walledInCount(const StageRecord& stage) { return walledIn(cellsOf(stage)); }

bool checkStage(const StageRecord& stage, int index, std::string& report) {
  const std::string name = stageName(index);
  // Success means that nothing was added to the report, so text already in it does not affect the
  // result.
  const std::size_t before = report.size();
  if (stage.id != index)
    report +=
        name + ": id " + std::to_string(stage.id) + ", expected " + std::to_string(index) + "\n";
  Cells cells;
  cells.fill(kEmpty);
  int breakables = 0;
  int fixed = 0;
  for (const StageBlock& block : stage.blocks) {
    const std::string where =
        " at column " + std::to_string(block.column) + ", row " + std::to_string(block.row);
    // A block that fails one of these tests is reported and left out of the grid, so the later
    // checks work on valid cells.
    if (block.code < kFixedCode || block.code > kLastColourCode) {
      report += name + ": unknown code " + std::to_string(block.code) + where + "\n";
      continue;
    }
    if (block.column < 0 || block.column >= kGridColumns || block.row < 0 ||
        block.row >= kGridRows) {
      report += name + ": block off the grid" + where + "\n";
      continue;
    }
    int& cell = cells[cellAt(block.column, block.row)];
    if (cell != kEmpty) {
      report += name + ": two blocks" + where + "\n";
      continue;
    }
    cell = block.code;
    if (breakable(block.code)) ++breakables;
    if (block.code == kFixedCode) ++fixed;
  }
  if (breakables == 0) report += name + ": no breakable block\n";
  if (index < kGentleStages) {
    // Counts every listed block, including those rejected above.
    if (static_cast<int>(stage.blocks.size()) > kGentleMaxBlocks)
      report += name + ": " + std::to_string(stage.blocks.size()) + " blocks, at most " +
                std::to_string(kGentleMaxBlocks) + " in the first stages\n";
    if (fixed > 0) report += name + ": fixed blocks in the first stages\n";
  }
  const int unreachable = walledIn(cells);
  if (unreachable > 0)
    report += name + ": " + std::to_string(unreachable) + " breakable blocks walled in\n";
  return report.size() == before;
}

bool checkStageModel(const std::vector<StageRecord>& stages, std::string& report) {
  bool ok = true;
  if (stages.size() != static_cast<std::size_t>(kStageCount)) {
    report +=
        std::to_string(stages.size()) + " stages, expected " + std::to_string(kStageCount) + "\n";
    ok = false;
  }
  for (std::size_t i = 0; i < stages.size(); ++i)
    ok = checkStage(stages[i], static_cast<int>(i), report) && ok;
  return ok;
}

}  // namespace stages

bool checkStages(const std::string& fileBytes, std::string& report) {
  std::vector<stages::StageRecord> records;
  std::string problems;
  const bool readable = stages::decodeStageFile(fileBytes, records, problems);
  // The model is checked even when decoding failed, so both kinds of problem reach the report.
  const bool ok = stages::checkStageModel(records, problems) && readable;
  if (!ok) {
    report += problems;
    return false;
  }
  std::size_t blocks = 0;
  for (const stages::StageRecord& record : records) blocks += record.blocks.size();
  report += std::to_string(records.size()) + " stages, " + std::to_string(blocks) +
            " blocks, all playable\n";
  return true;
}

}  // namespace assetgen
