// The block shapes the stage designs are made of. Each shape marks its cells with the
// scheme cell (the stage's colouring paints them later) starting at grid row top; size
// grows the shape. Pictures and words put their own colours where the art gives them.
#pragma once

#include <string>

#include "tools/assetgen/stages/StageArt.h"
#include "tools/assetgen/stages/StageGrid.h"

namespace assetgen::stages {

using ShapeFunction = void (*)(StageGrid& grid, int top, int size);

struct Shape {
  const char* name;
  ShapeFunction draw;
  int minSize;
  int maxSize;
};

// The geometric shapes, in the order the designs take them.
const std::vector<Shape>& geometricShapes();
// Row patterns: checkerboards, stripes, bricks, lattices, pillars.
const std::vector<Shape>& patternShapes();

// Draws a picture centred across the grid, its top row at top.
void drawPicture(StageGrid& grid, const StagePicture& picture, int top);
// Draws text in the block font, centred, each font row stretched to rowScale grid rows;
// letters get code, or the scheme cell when code is kSchemeCell. Returns the rows used.
int drawWord(StageGrid& grid, const std::string& text, int top, int rowScale, int code);
// Width in cells of text in the block font.
int wordWidth(const std::string& text);

// Symmetric clusters grown from a seed, about cells blocks, in rows top..bottom.
void drawIslands(StageGrid& grid, int top, int bottom, int cells, StageRng& rng);

}  // namespace assetgen::stages
