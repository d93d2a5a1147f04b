// The pixel art of the stages: pictures drawn in block colours and a 3 x 5 block font for
// letters and numbers. Art cells: B blue, G green, O orange, P pink, V purple, R red,
// S sky, Y yellow, g grey, X fixed, # the stage's own colouring, . empty.
#pragma once

#include <string>
#include <vector>

namespace assetgen::stages {

// Code of a cell painted by the stage's colouring rather than by the art.
constexpr int kSchemeCell = 100;

struct StagePicture {
  const char* name;
  std::vector<std::string> rows;
  int width() const;
  int height() const { return static_cast<int>(rows.size()); }
};

const std::vector<StagePicture>& stagePictures();

// Block code of one art cell; -1 for empty.
int artCode(char cell);

// The five rows of a glyph of the block font, three cells wide; null for a character it
// does not have.
const char* const* blockGlyph(char c);

}  // namespace assetgen::stages
