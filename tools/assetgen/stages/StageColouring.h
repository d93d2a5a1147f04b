// How a stage design turns its scheme cells into block colours (by rows, rings, columns,
// diagonals or a checker, from a palette), and where it puts its grey three-hit blocks and
// its fixed blocks: always in a structured, mirror-symmetric way.
#pragma once

#include <vector>

#include "tools/assetgen/stages/StageGrid.h"

namespace assetgen::stages {

enum class Scheme { ROWS, ROW_PAIRS, COLUMNS, RINGS, DIAGONALS, CHECKER, DIAMONDS, SINGLE };
constexpr int kSchemeCount = 8;

using Palette = std::vector<int>;
const std::vector<Palette>& palettes();

// Paints every scheme cell of the grid.
void colourCells(StageGrid& grid, Scheme scheme, const Palette& palette);

enum class GreyStyle { OUTLINE_TOP, BOTTOM_ROW, CENTRE, SCATTER, EDGES };
constexpr int kGreyStyleCount = 5;
// Turns about budget coloured blocks grey, in the given style.
void addGrey(StageGrid& grid, GreyStyle style, int budget);

enum class FixedStyle { SHELVES, BUMPERS, CORE, MID_BAR, POSTS, CAPS };
constexpr int kFixedStyleCount = 6;
// Adds about budget fixed blocks in the given style, keeping every breakable block in
// reach; fewer when the design has no room.
void addFixed(StageGrid& grid, FixedStyle style, int budget);

}  // namespace assetgen::stages
