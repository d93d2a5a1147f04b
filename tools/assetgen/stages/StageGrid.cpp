/*
 * Counts, scans and rewrites the cells of a stage grid, and steps the random generator the designs
 * draw from. Most work on blocks goes through forEachFilled, whose row by row order also sets the
 * block order in a record.
 */
#include "tools/assetgen/stages/StageGrid.h"

namespace assetgen::stages {

int StageGrid::count() const {
  int n = 0;
  for (int cell : m_cells) n += cell != kEmpty;
  return n;
}

int StageGrid::countOf(int code) const {
  int n = 0;
  for (int cell : m_cells) n += cell == code;
  return n;
}

int StageGrid::breakableCount() const { return count() - countOf(kFixedCode); }

int StageGrid::topRow() const {
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column)
      if (filled(column, row)) return row;
  return -1;
}

int StageGrid::bottomRow() const {
  for (int row = kGridRows - 1; row >= 0; --row)
    for (int column = 0; column < kGridColumns; ++column)
      if (filled(column, row)) return row;
  return -1;
}

void StageGrid::shiftRows(int rows) {
  StageGrid moved;
  // Writes into a fresh grid so that no block overwrites one still to be moved. The dropped count
  // starts anew and covers only this shift.
  forEachFilled([&](int column, int row, int code) { moved.set(column, row + rows, code); });
  *this = moved;
}

void StageGrid::recolour(const CodeMap& map) {
  for (int& cell : m_cells)
    if (cell >= 0 && cell < static_cast<int>(map.size())) cell = map[cell];
}

void StageGrid::forEachFilled(
    const std::function<void(int column, int row, int code)>& visit) const {
  for (int row = 0; row < kGridRows; ++row)
    for (int column = 0; column < kGridColumns; ++column)
      if (filled(column, row)) visit(column, row, at(column, row));
}

StageRecord StageGrid::toRecord(int id) const {
  StageRecord record;
  record.id = id;
  forEachFilled([&](int column, int row, int code) {
    record.blocks.push_back({code, column, row});
  });
  return record;
}

uint32_t StageRng::next() {
  // The shifts and their order fix the sequence for a seed; changing them changes the designs
  // drawn from it.
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return m_state;
}

}  // namespace assetgen::stages
