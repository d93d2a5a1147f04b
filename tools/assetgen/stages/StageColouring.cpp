/*
 * Turns a drawn stage into block codes in three steps on one shared StageGrid: colourCells swaps
 * scheme cells for palette colours, addGrey turns some coloured blocks grey, and addFixed puts in
 * fixed blocks. The last two walk a list of candidate cells set by the style and stop once the
 * budget is reached. The lists hold only columns up to the middle, because apply writes each cell
 * together with its mirror. Colouring has to come before grey, since addGrey picks its cells by
 * colour code.
 */
#include "tools/assetgen/stages/StageColouring.h"

#include <algorithm>
#include <cstdlib>

#include "tools/assetgen/stages/StageArt.h"
#include "tools/assetgen/stages/StageChecker.h"

namespace assetgen::stages {

namespace {

constexpr int kMiddle = kGridColumns / 2;

bool colourCode(int code) { return code >= kFirstColourCode && code <= kLastColourCode; }

// Starts inside out, so the first cell found sets all four sides. When none is found, top stays
// greater than bottom and loops from top to bottom do nothing.
struct Bounds {
  int top = kGridRows;
  int bottom = -1;
  int left = kGridColumns;
  int right = -1;
  int middleRow() const { return (top + bottom) / 2; }
};

Bounds boundsOf(const StageGrid& grid, bool (*wanted)(int code)) {
  Bounds b;
  grid.forEachFilled([&](int column, int row, int code) {
    if (!wanted(code)) return;
    b.top = std::min(b.top, row);
    b.bottom = std::max(b.bottom, row);
    b.left = std::min(b.left, column);
    b.right = std::max(b.right, column);
  });
  return b;
}

bool schemeCode(int code) { return code == kSchemeCell; }
bool anyCode(int) { return true; }

// Rows and columns are measured from the bounds of the scheme cells, so the index is never
// negative and colourCells can wrap it by the palette size. Schemes that use side give a cell and
// its mirror the same colour; CHECKER does too, because column and 10 - column are both even or
// both odd.
int paletteIndex(Scheme scheme, int column, int row, const Bounds& b) {
  const int side = std::abs(column - kMiddle);
  switch (scheme) {
    case Scheme::ROWS: return row - b.top;
    case Scheme::ROW_PAIRS: return (row - b.top) / 2;
    case Scheme::COLUMNS: return side;
    case Scheme::RINGS:
      // This is 0 along the edge of the bounding box and grows by one a step inward, whatever the
      // outline of the shape.
      return std::min({column - b.left, b.right - column, row - b.top, b.bottom - row});
    case Scheme::DIAGONALS: return (side + row - b.top) / 2;
    case Scheme::CHECKER: return (column + row) % 2;
    case Scheme::DIAMONDS: return (side + std::abs(row - b.middleRow())) / 2;
    case Scheme::SINGLE: return 0;
  }
  return 0;
}

// A cell and its mirror, changed together so designs stay symmetric.
struct Pair {
  int column;
  int row;
  int priority;
};

int apply(StageGrid& grid, const Pair& pair, int code) {
  int changed = 0;
  // The middle column is its own mirror: the second pass finds the code already there, so the cell
  // counts once.
  for (int c : {pair.column, kGridColumns - 1 - pair.column}) {
    if (grid.at(c, pair.row) == code) continue;
    grid.set(c, pair.row, code);
    ++changed;
  }
  return changed;
}

std::vector<Pair> sorted(std::vector<Pair> pairs) {
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const Pair& a, const Pair& b) { return a.priority < b.priority; });
  return pairs;
}

bool playable(const StageGrid& grid) {
  return grid.breakableCount() > 0 && walledInCount(grid.toRecord(0)) == 0;
}

// A priority packs two keys into one number, with a factor larger than the second key can get. In
// OUTLINE_TOP, row 3 with side 2 gives 32 and comes before row 4 with side 0 at 40: upper rows
// first, then from the middle outward. BOTTOM_ROW negates the row to start from below.
std::vector<Pair> greyCandidates(const StageGrid& grid, GreyStyle style) {
  const Bounds b = boundsOf(grid, colourCode);
  std::vector<Pair> pairs;
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column <= kMiddle; ++column) {
      if (!colourCode(grid.at(column, row))) continue;
      const int side = kMiddle - column;
      // Nothing is filled off the grid, so blocks in the first and last rows count as surfaces
      // too.
      const bool topSurface = !grid.filled(column, row - 1);
      const bool bottomSurface = !grid.filled(column, row + 1);
      switch (style) {
        case GreyStyle::OUTLINE_TOP:
          if (topSurface) pairs.push_back({column, row, row * 10 + side});
          break;
        case GreyStyle::BOTTOM_ROW:
          if (bottomSurface) pairs.push_back({column, row, -row * 10 + side});
          break;
        case GreyStyle::CENTRE:
          pairs.push_back({column, row, (side + std::abs(row - b.middleRow())) * 20 + row});
          break;
        case GreyStyle::SCATTER:
          if ((side + row) % 3 == 0) pairs.push_back({column, row, row * 10 + side});
          break;
        case GreyStyle::EDGES: pairs.push_back({column, row, column * 20 + row}); break;
      }
    }
  return sorted(pairs);
}

std::vector<std::vector<Pair>> fixedGroups(const StageGrid& grid, FixedStyle style) {
  const Bounds b = boundsOf(grid, anyCode);
  std::vector<std::vector<Pair>> groups;
  // Leaves one free row under the design where there is room: a bottom of 9 gives 11, but 15 is
  // held at row 16.
  const int below = std::min(kGridRows - 1, b.bottom + 2);
  switch (style) {
    case FixedStyle::SHELVES:
      for (int c = 0; c < 3; ++c) groups.push_back({{c, below, 0}});
      for (int c = 0; c < 2; ++c) groups.push_back({{c, below - 1, 0}});
      break;
    case FixedStyle::BUMPERS:
      // Rows can fall off the grid here, as b.top - 1 does for a design starting at row 0;
      // addFixed skips such cells.
      groups = {{{2, below, 0}},     {{kMiddle, below, 0}},     {{0, below - 2, 0}},
                {{4, below - 3, 0}}, {{kMiddle, b.top - 1, 0}}, {{1, b.top - 1, 0}}};
      break;
    case FixedStyle::CORE: {
      std::vector<Pair> cells;
      for (int row = b.top; row <= b.bottom; ++row)
        for (int column = 0; column <= kMiddle; ++column)
          if (colourCode(grid.at(column, row)))
            cells.push_back(
                {column, row, (kMiddle - column) * 3 + std::abs(row - b.middleRow()) * 4});
      for (const Pair& cell : sorted(cells)) groups.push_back({cell});
      break;
    }
    case FixedStyle::MID_BAR:
      for (int c = kMiddle; c >= 2; --c) groups.push_back({{c, b.middleRow(), 0}});
      break;
    case FixedStyle::POSTS:
      for (int row = b.top; row <= b.bottom + 1; row += 2) groups.push_back({{0, row, 0}});
      break;
    case FixedStyle::CAPS:
      for (int column = 0; column <= kMiddle; ++column)
        for (int row = b.top; row <= b.bottom; ++row)
          if (colourCode(grid.at(column, row))) {
            groups.push_back({{column, row, 0}});
            // Leaves only the row loop, so each column gives its topmost coloured block.
            break;
          }
      break;
  }
  return groups;
}

}  // namespace

const std::vector<Palette>& palettes() {
  using namespace colour;
  static const std::vector<Palette> kPalettes = {
      {kRed, kOrange, kYellow, kGreen, kSky, kBlue, kPurple, kPink},
      {kSky, kBlue, kPurple},
      {kYellow, kOrange, kRed},
      {kPink, kSky, kYellow, kGreen},
      {kGreen, kYellow, kSky},
      {kPurple, kPink, kRed, kOrange},
      {kBlue, kSky, kGreen, kYellow},
      {kOrange, kPink},
      {kRed, kYellow, kBlue},
      {kGreen, kSky, kBlue, kPurple, kPink},
  };
  return kPalettes;
}

void colourCells(StageGrid& grid, Scheme scheme, const Palette& palette) {
  if (palette.empty()) return;
  const Bounds b = boundsOf(grid, schemeCode);
  const int size = static_cast<int>(palette.size());
  StageGrid painted = grid;
  grid.forEachFilled([&](int column, int row, int code) {
    if (code != kSchemeCell) return;
    // With ROWS, a top of 2 and three colours, row 6 gives 4 % 3 = 1, the second colour.
    painted.set(column, row, palette[paletteIndex(scheme, column, row, b) % size]);
  });
  grid = painted;
}

void addGrey(StageGrid& grid, GreyStyle style, int budget) {
  int placed = 0;
  for (const Pair& pair : greyCandidates(grid, style)) {
    // Tested before each pair, so the last pair can pass the budget by one: a budget of 3 ends at
    // 4 after two full pairs.
    if (placed >= budget) return;
    placed += apply(grid, pair, kGreyCode);
  }
}

void addFixed(StageGrid& grid, FixedStyle style, int budget) {
  int placed = 0;
  for (const std::vector<Pair>& group : fixedGroups(grid, style)) {
    if (placed >= budget) return;
    // Each group goes onto a copy, which replaces the grid only if every breakable block stays in
    // reach. A refused group costs no budget, and the next one starts again from the last accepted
    // grid.
    StageGrid trial = grid;
    int changed = 0;
    for (const Pair& pair : group)
      if (StageGrid::inside(pair.column, pair.row)) changed += apply(trial, pair, kFixedCode);
    if (changed > 0 && playable(trial)) {
      grid = trial;
      placed += changed;
    }
  }
}

}  // namespace assetgen::stages
