// Stages built around an idea of play: walls with gaps, tall columns that want the paddle
// gun, and vaults of fixed blocks that want the magnet's aim.
#include <algorithm>

#include "tools/assetgen/stages/StageChecker.h"
#include "tools/assetgen/stages/StageDesigns.h"
#include "tools/assetgen/stages/StageShapes.h"

namespace assetgen::stages {

namespace {

constexpr int kMiddle = kGridColumns / 2;

// A grid without breakable blocks is refused as well, since it has nothing to clear.
bool playable(const StageGrid& grid) {
  return grid.breakableCount() > 0 && walledInCount(grid.toRecord(0)) == 0;
}

// Keeps the change only when every breakable block stays in reach.
void setIfPlayable(StageGrid& grid, const std::vector<std::pair<int, int>>& cells, int code) {
  // The cells are tried together on a copy, so they are all taken or all refused; one bad cell
  // leaves the grid as it was.
  StageGrid trial = grid;
  for (const auto& cell : cells) trial.set(cell.first, cell.second, code);
  if (playable(trial)) grid = trial;
}

StageGrid walls(const StagePlan& plan, int count, int thickness) {
  StageGrid grid;
  for (int j = 0; j < count; ++j) {
    // The added 1 leaves an open row between walls.
    const int top = plan.top + j * (thickness + 1);
    for (int t = 0; t < thickness; ++t)
      for (int column = 0; column < kGridColumns; ++column) {
        const int side = std::abs(column - kMiddle);
        // Neighbouring walls get different gaps, so the openings do not line up: two pairs of
        // columns, three columns in the middle, or one column on each side. In round 1 the first
        // three walls take styles 1, 2 and 0.
        const int style = (plan.round + j) % 3;
        const bool gap = style == 0 ? side == 3 || side == 4 : style == 1 ? side <= 1 : side == 5;
        if (!gap) grid.set(column, top + t, kSchemeCell);
      }
  }
  return grid;
}

}  // namespace

StageGrid designWalls(const StagePlan& plan) {
  std::vector<StageGrid> candidates;
  for (int thickness = 1; thickness <= 3; ++thickness)
    for (int count = 2; count <= 8; ++count) {
      StageGrid grid = walls(plan, count, thickness);
      // Combinations that lost cells are left out, so a candidate is never a cut-off wall.
      if (grid.dropped() == 0) candidates.push_back(grid);
    }
  StageGrid grid = nearestToTarget(candidates, plan);
  colourCells(grid, plan.round % 2 ? Scheme::ROWS : Scheme::COLUMNS, plan.palette);
  addGrey(grid, plan.round % 2 ? GreyStyle::BOTTOM_ROW : GreyStyle::SCATTER, plan.grey);
  // The outer pieces of the middle wall become fixed: the ball must use the gaps.
  if (plan.fixed >= 4) {
    const int middle = (grid.topRow() + grid.bottomRow()) / 2;
    std::vector<std::pair<int, int>> cells;
    // Half of plan.fixed goes to each side, up to three cells: 4 gives two a side, 6 or more gives
    // three.
    for (int side = 0; side < std::min(plan.fixed / 2, 3); ++side) {
      // Only existing blocks are turned, so the gaps stay open. If the middle row falls between
      // two walls, the list stays empty and nothing changes.
      if (grid.filled(side, middle)) cells.push_back({side, middle});
      if (grid.filled(kGridColumns - 1 - side, middle))
        cells.push_back({kGridColumns - 1 - side, middle});
    }
    setIfPlayable(grid, cells, kFixedCode);
  }
  return grid;
}

StageGrid designGunStage(const StagePlan& plan) {
  std::vector<StageGrid> candidates;
  // Tries heights from 4 up while at least one row stays open below the columns.
  for (int height = 4; plan.top + height + 1 < kGridRows; ++height) {
    StageGrid grid;
    for (int column = 1; column < kGridColumns; column += 2)
      for (int row = plan.top; row < plan.top + height; ++row) grid.set(column, row, kSchemeCell);
    // A full row on top joins the columns. It lies at plan.top - 1, so the stage must not start at
    // row 0.
    for (int column = 0; column < kGridColumns; ++column)
      grid.set(column, plan.top - 1, kSchemeCell);
    candidates.push_back(grid);
  }
  StageGrid grid = nearestToTarget(candidates, plan);
  colourCells(grid, Scheme::COLUMNS, plan.palette);
  // Each column ends in a grey tip; fixed studs between the columns keep the ball out.
  const int bottom = grid.bottomRow();
  // Grey replaces painted cells from the bottom up: a plan.grey of 12 gives tips of 12 / 5 = 2
  // cells, and small values still give one.
  for (int column = 1; column < kGridColumns; column += 2)
    for (int row = bottom; row > bottom - std::max(1, plan.grey / 5); --row)
      grid.set(column, row, kGreyCode);
  if (plan.fixed > 0) {
    std::vector<std::pair<int, int>> studs;
    // Studs fill the open even columns from left to right until plan.fixed runs out.
    for (int column = 2; column < kGridColumns - 1; column += 2)
      if (static_cast<int>(studs.size()) < plan.fixed) studs.push_back({column, bottom});
    setIfPlayable(grid, studs, kFixedCode);
  }
  return grid;
}

StageGrid designMagnetStage(const StagePlan& plan) {
  // Later vaults have a narrower door.
  const int inner = plan.index < 250 ? 2 : 1;
  // Fixed walls need both a fixed allowance and index 40 or later; until then grey walls can be
  // broken through.
  const int wallCode = plan.fixed > 0 && plan.index >= 40 ? kFixedCode : kGreyCode;
  std::vector<StageGrid> candidates;
  for (int depth = 3; depth <= 7; ++depth)
    for (int roof = 0; roof <= 3; ++roof) {
      const int vaultTop = plan.top + roof;
      // Skips vaults that would not leave an open row beneath them.
      if (vaultTop + depth + 1 >= kGridRows) continue;
      StageGrid grid;
      for (int row = plan.top; row < vaultTop; ++row)
        for (int column = 0; column < kGridColumns; ++column) grid.set(column, row, kSchemeCell);
      for (int row = vaultTop; row <= vaultTop + depth; ++row)
        for (int column = 0; column < kGridColumns; ++column) {
          const int side = std::abs(column - kMiddle);
          // Walls and ceiling enclose the vault, which has no floor, so the way in is from below.
          // The column at side inner + 2 matches neither branch and stays open as a channel
          // outside the wall.
          const bool wall = side == inner + 1 || (row == vaultTop && side <= inner);
          if (wall)
            grid.set(column, row, wallCode);
          else if (side <= inner || side >= inner + 3)
            grid.set(column, row, kSchemeCell);
        }
      candidates.push_back(grid);
    }
  StageGrid grid = nearestToTarget(candidates, plan);
  // The walls already have their own code, so the ring colours are meant for the scheme cells
  // inside, outside and above the vault.
  colourCells(grid, Scheme::RINGS, plan.palette);
  addGrey(grid, GreyStyle::CENTRE, plan.grey);
  return grid;
}

}  // namespace assetgen::stages
