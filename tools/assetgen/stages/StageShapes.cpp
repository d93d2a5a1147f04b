/*
 * Draws block shapes, repeating patterns, art pictures, block-font words and random clusters into
 * a StageGrid. The shape functions share one signature, so two tables can pair each with a name
 * and the range of sizes it is meant for, and callers pick by entry and size. Shapes build on mark
 * and markSpan, which work outward from the middle column, or on setMirrored, and so most come out
 * symmetric. The functions keep no state between calls and do not clear the grid, so drawings can
 * be laid over each other.
 */
#include "tools/assetgen/stages/StageShapes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace assetgen::stages {

namespace {

constexpr int kMiddle = kGridColumns / 2;

void mark(StageGrid& grid, int column, int row) { grid.set(column, row, kSchemeCell); }

// Marks 2 * halfWidth + 1 cells; a half width of 0 gives the middle cell alone.
void markSpan(StageGrid& grid, int row, int halfWidth) {
  for (int c = kMiddle - halfWidth; c <= kMiddle + halfWidth; ++c) mark(grid, c, row);
}

// Row k reaches k cells to each side, so size 3 gives rows of 1, 3 and 5. The cap turns further
// rows into a full-width base.
void pyramid(StageGrid& grid, int top, int size) {
  for (int k = 0; k < size; ++k) markSpan(grid, top + k, std::min(kMiddle, k));
}

void invertedPyramid(StageGrid& grid, int top, int size) {
  for (int k = 0; k < size; ++k) markSpan(grid, top + k, std::min(kMiddle, size - 1 - k));
}

// Takes 2 * size + 1 rows: size 2 gives 1, 3, 5, 3 and 1 cells. The width is not capped here, so
// the size limit in the table keeps it on the grid.
void diamond(StageGrid& grid, int top, int size) {
  for (int k = 0; k <= 2 * size; ++k) markSpan(grid, top + k, size - std::abs(k - size));
}

// The added 1 keeps the waist three cells wide: size 2 gives rows of 7, 5, 3, 5 and 7.
void hourglass(StageGrid& grid, int top, int size) {
  for (int k = 0; k <= 2 * size; ++k)
    markSpan(grid, top + k, std::min(kMiddle, std::abs(k - size) + 1));
}

// An ellipse over the grid; cells are about twice as wide as tall, so rows count double.
double ellipseDistance(int column, int row, int top, int size) {
  const double dx = (column - kMiddle) / 5.5;
  // The half measures from the centre of a row, which makes top and bottom match: at size 3 the
  // first row gives -2.5 / 3 and the sixth 2.5 / 3.
  const double dy = (row - top - size + 0.5) / (size + 0.0);
  return std::sqrt(dx * dx + dy * dy);
}

void disc(StageGrid& grid, int top, int size) {
  for (int r = top; r < top + 2 * size; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if (ellipseDistance(c, r, top, size) <= 1.0) mark(grid, c, r);
}

void ring(StageGrid& grid, int top, int size) {
  for (int r = top; r < top + 2 * size; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      const double d = ellipseDistance(c, r, top, size);
      if (d <= 1.0 && d >= 0.62) mark(grid, c, r);
    }
  // Puts a two-cell core into the hole, on the two rows next to the centre line.
  mark(grid, kMiddle, top + size - 1);
  mark(grid, kMiddle, top + size);
}

// Nested frames with an empty ring between them.
void frames(StageGrid& grid, int top, int size) {
  const int height = 2 * size + 1;
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      // Distance to the nearest edge. Even distances are filled and odd ones stay open, so size 2,
      // five rows high, gives an outer frame, an open ring and a bar in the middle row.
      const int inset = std::min({c, kGridColumns - 1 - c, r, height - 1 - r});
      if (inset % 2 == 0) mark(grid, c, top + r);
    }
}

void crossDiagonals(StageGrid& grid, int top, int size) {
  const int height = 2 * size + 1;
  for (int r = 0; r < height; ++r) {
    // Runs from the grid's edge at both ends to 0 in the centre row; size / 2 rounds to the
    // nearest column. With a middle of 5, size 2 gives 5, 3, 0, 3, 5. Size must not be 0.
    const int offset = (std::abs(r - size) * kMiddle + size / 2) / size;
    // The second pair thickens each stroke by one cell towards the middle.
    for (int c : {kMiddle - offset, kMiddle + offset, kMiddle - offset + 1, kMiddle + offset - 1})
      mark(grid, c, top + r);
  }
}

// Size is the number of stem rows above and below the three-row bar, so size 1 is five rows high.
void plus(StageGrid& grid, int top, int size) {
  const int height = 2 * size + 3;
  for (int r = 0; r < height; ++r) {
    const bool bar = std::abs(r - height / 2) <= 1;
    markSpan(grid, top + r, bar ? kMiddle : 1);
  }
}

// Columns further out sit lower, so the chevrons point up. Each is two rows thick at a spacing of
// three, which leaves one open row between them in every column.
void chevrons(StageGrid& grid, int top, int size) {
  for (int j = 0; j < size; ++j)
    for (int c = 0; c < kGridColumns; ++c) {
      const int lift = std::abs(c - kMiddle) / 2;
      mark(grid, c, top + 3 * j + lift);
      mark(grid, c, top + 3 * j + lift + 1);
    }
}

// The wave follows the distance from the middle, so both halves match; two rows in four stay open
// in each column.
void zigzag(StageGrid& grid, int top, int size) {
  const int wave[4] = {0, 1, 2, 1};
  for (int j = 0; j < size; ++j)
    for (int c = 0; c < kGridColumns; ++c) {
      const int lift = wave[std::abs(c - kMiddle) % 4];
      mark(grid, c, top + 4 * j + lift);
      mark(grid, c, top + 4 * j + lift + 1);
    }
}

// The battlements go on the row above top, so the caller must leave that row free. The full-width
// row joins the towers near half height.
void twinTowers(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size + 2; ++r)
    for (int c = 1; c <= 3; ++c) grid.setMirrored(c, top + r, kSchemeCell);
  for (int c = 0; c <= kMiddle; ++c) grid.setMirrored(c, top + size / 2 + 1, kSchemeCell);
  grid.setMirrored(1, top - 1, kSchemeCell);
  grid.setMirrored(3, top - 1, kSchemeCell);
}

// Each row is one cell shorter than the last, and the middle column stays open beside the
// triangles. A short post of at most three cells stands below them.
void cornerTriangles(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c <= std::min(kMiddle - 1, size - 1 - r); ++c)
      grid.setMirrored(c, top + r, kSchemeCell);
  for (int r = 0; r < std::min(size, 3); ++r) mark(grid, kMiddle, top + size + r);
}

// kMiddle + 1 rows are just enough for the head to reach full width before the shaft begins.
void arrowUp(StageGrid& grid, int top, int size) {
  pyramid(grid, top, kMiddle + 1);
  for (int r = 0; r < size; ++r) markSpan(grid, top + kMiddle + 1 + r, 1);
}

void checker(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if ((c + r) % 2 == 0) mark(grid, c, top + r);
}

void stripes(StageGrid& grid, int top, int size) {
  for (int j = 0; j < size; ++j) markSpan(grid, top + 2 * j, kMiddle);
}

void bricks(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < kGridColumns; ++c) {
      const bool gap = r % 2 == 0 ? c == kMiddle : (c == 2 || c == 8);
      if (!gap) mark(grid, c, top + r);
    }
}

void lattice(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if ((std::abs(c - kMiddle) + r) % 3 != 2) mark(grid, c, top + r);
}

void pillars(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < kGridColumns; c += 2) mark(grid, c, top + r);
  markSpan(grid, top + size, kMiddle);
}

// Centres are four columns apart and every second row of tiles moves over by two, so the crosses
// interlock.
void plusTiles(StageGrid& grid, int top, int size) {
  for (int j = 0; j < size; ++j) {
    const int centreRow = top + 1 + 3 * j;
    for (int c = (j % 2 == 0 ? 1 : 3); c < kGridColumns; c += 4) {
      mark(grid, c, centreRow);
      mark(grid, c - 1, centreRow);
      mark(grid, c + 1, centreRow);
      mark(grid, c, centreRow - 1);
      mark(grid, c, centreRow + 1);
    }
  }
}

void waves(StageGrid& grid, int top, int size) {
  for (int j = 0; j < size; ++j)
    for (int c = 0; c < kGridColumns; ++c) {
      // Rounding gives a lift of -1, 0 or 1, and the 1 added below keeps the highest crest from
      // rising above top. The j term moves each wave along.
      const int lift = static_cast<int>(std::lround(1.4 * std::sin(c * 0.8 + j * 1.6)));
      for (int t = 0; t < 2; ++t) mark(grid, c, top + 1 + 4 * j + lift + t);
    }
}

void diagonalBands(StageGrid& grid, int top, int size) {
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < kGridColumns; ++c)
      if ((std::abs(c - kMiddle) + r) % 4 < 2) mark(grid, c, top + r);
}

}  // namespace

const std::vector<Shape>& geometricShapes() {
  // Size does not mean the same thing for every shape: a pyramid of size 5 has 5 rows, a diamond
  // 11 and a plus 13. A size must be read together with its shape.
  static const std::vector<Shape> kShapes = {
      {"pyramid", pyramid, 3, 12},
      {"diamond", diamond, 2, 5},
      {"ring", ring, 3, 8},
      {"chevrons", chevrons, 1, 5},
      {"frames", frames, 2, 8},
      {"inverted pyramid", invertedPyramid, 3, 12},
      {"cross", crossDiagonals, 2, 8},
      {"disc", disc, 2, 8},
      {"hourglass", hourglass, 2, 8},
      {"plus", plus, 1, 6},
      {"zigzag", zigzag, 1, 4},
      {"twin towers", twinTowers, 2, 12},
      {"corners", cornerTriangles, 3, 9},
      {"arrow", arrowUp, 2, 8},
  };
  return kShapes;
}

const std::vector<Shape>& patternShapes() {
  // For stripes, waves and plus tiles, size counts repeats; for the others it counts rows, with
  // pillars adding a base row.
  static const std::vector<Shape> kShapes = {
      {"stripes", stripes, 2, 8},      {"checker", checker, 3, 16},     {"bricks", bricks, 2, 15},
      {"waves", waves, 1, 4},          {"lattice", lattice, 3, 15},     {"pillars", pillars, 3, 14},
      {"plus tiles", plusTiles, 1, 5}, {"bands", diagonalBands, 3, 16},
  };
  return kShapes;
}

void drawPicture(StageGrid& grid, const StagePicture& picture, int top) {
  const int left = (kGridColumns - picture.width()) / 2;
  for (int r = 0; r < picture.height(); ++r) {
    const std::string& row = picture.rows[r];
    for (int c = 0; c < static_cast<int>(row.size()); ++c) {
      const int code = artCode(row[c]);
      // A negative code leaves the cell as it was, so art can be drawn over other cells.
      if (code >= 0) grid.set(left + c, top + r, code);
    }
  }
}

int wordWidth(const std::string& text) {
  // Three cells per letter and one between letters: "YOU" is 3 * 4 - 1 = 11 wide.
  return text.empty() ? 0 : 4 * static_cast<int>(text.size()) - 1;
}

int drawWord(StageGrid& grid, const std::string& text, int top, int rowScale, int code) {
  const int left = (kGridColumns - wordWidth(text)) / 2;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char* const* glyph = blockGlyph(text[i]);
    // A character without a glyph keeps its place in the line, so the letters after it do not
    // move.
    if (!glyph) continue;
    for (int r = 0; r < 5 * rowScale; ++r)
      for (int c = 0; c < 3; ++c)
        if (glyph[r / rowScale][c] == '#')
          grid.set(left + 4 * static_cast<int>(i) + c, top + r, code);
  }
  return 5 * rowScale;
}

void drawIslands(StageGrid& grid, int top, int bottom, int cells, StageRng& rng) {
  // Counts placements, each of which also sets the mirrored cell. One on the middle column has no
  // twin, so the total can fall short of cells.
  const int half = cells / 2;
  int placed = 0;
  // The attempt limit ends the loop when the rows are too full to reach the count.
  for (int attempt = 0; attempt < 400 && placed < half; ++attempt) {
    int c = rng.below(kMiddle + 1);
    int r = top + rng.below(std::max(1, bottom - top + 1));
    const int length = 2 + rng.below(5);
    for (int step = 0; step < length && placed < half; ++step) {
      // Stepping on a filled cell uses up a step but is not counted.
      if (StageGrid::inside(c, r) && r <= bottom && grid.empty(c, r)) {
        grid.setMirrored(c, r, kSchemeCell);
        ++placed;
      }
      const int turn = rng.below(4);
      c = std::clamp(c + (turn == 0) - (turn == 1), 0, kMiddle);
      // Keeps the walk inside its rows; the clamp needs top to be no greater than bottom.
      r = std::clamp(r + (turn == 2) - (turn == 3), top, bottom);
    }
  }
}

}  // namespace assetgen::stages
