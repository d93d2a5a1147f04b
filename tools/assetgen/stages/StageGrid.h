// A stage being designed: the cells of the grid, each empty or holding a block
// code, with the painting helpers the stage designs share.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "tools/assetgen/stages/StageFile.h"

namespace assetgen::stages {

// A new code for every block code, as StageGrid::recolour takes it.
using CodeMap = std::array<int, kLastColourCode + 1>;

class StageGrid {
 public:
  static constexpr int kEmpty = -1;

  StageGrid() { m_cells.fill(kEmpty); }

  static bool inside(int column, int row) {
    return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
  }
  int at(int column, int row) const {
    return inside(column, row) ? m_cells[index(column, row)] : kEmpty;
  }
  bool empty(int column, int row) const { return at(column, row) == kEmpty; }
  bool filled(int column, int row) const { return inside(column, row) && !empty(column, row); }
  void set(int column, int row, int code) {
    if (inside(column, row))
      m_cells[index(column, row)] = code;
    else
      ++m_dropped;
  }
  // Sets the cell and its mirror across the middle column.
  void setMirrored(int column, int row, int code) {
    set(column, row, code);
    set(kGridColumns - 1 - column, row, code);
  }

  // Blocks a shape tried to put off the grid: a shape too big for its place.
  int dropped() const { return m_dropped; }
  int count() const;
  int countOf(int code) const;
  int breakableCount() const;
  // First and last rows holding a block; -1 when empty.
  int topRow() const;
  int bottomRow() const;
  // Moves every block by whole rows, dropping what leaves the grid.
  void shiftRows(int rows);
  // Changes every block code through map.
  void recolour(const CodeMap& map);
  void forEachFilled(const std::function<void(int column, int row, int code)>& visit) const;

  StageRecord toRecord(int id) const;

 private:
  static int index(int column, int row) { return row * kGridColumns + column; }

  std::array<int, kGridColumns * kGridRows> m_cells;
  int m_dropped = 0;
};

// The fixed-seed generator of the stage designs.
class StageRng {
 public:
  explicit StageRng(uint32_t seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {}
  uint32_t next();
  // Uniform in [0, bound).
  int below(int bound) { return bound > 0 ? static_cast<int>(next() % bound) : 0; }
  bool chance(int percent) { return below(100) < percent; }

 private:
  uint32_t m_state;
};

}  // namespace assetgen::stages
