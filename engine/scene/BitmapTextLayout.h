// Where each character of a text goes in a bitmap font. Lines break at "\n" and, with
// a maximum width, at the last space that fits (inside a word longer than the width);
// each line is aligned within the widest one. Characters the font lacks are left out.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

class BitmapFont;

struct PlacedGlyph {
  int page = 0;
  // Atlas pixels, origin top left.
  Rect rect;
  // Lower-left corner of the quad in the text box, origin lower left.
  Vec2 origin;
};

struct BitmapTextLayout {
  std::vector<PlacedGlyph> glyphs;
  // Widest line by lines times the line height.
  Size size;
  int lineCount = 0;
};

// maxLineWidth <= 0: no wrapping.
BitmapTextLayout layoutBitmapText(const BitmapFont& font, const std::string& utf8,
                                  TextHAlignment align, float maxLineWidth);

// Code points of a UTF-8 text; malformed bytes become U+FFFD.
std::vector<uint32_t> decodeUtf8(const std::string& utf8);

}  // namespace engine
