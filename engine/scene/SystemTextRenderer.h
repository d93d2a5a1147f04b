// Draws a text with the system's fonts (Pango on Cairo) into a straight-alpha RGBA
// image. Pango shapes complex scripts and falls back per character through fontconfig;
// the language picks regional forms of Han characters. Sizes are pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/TextAlignment.h"

namespace engine {

struct SystemTextStyle {
  // A family name or a font file name ("fonts/Marker Felt.ttf"); unknown or empty: Sans.
  std::string fontName;
  float fontSize = 12;
  // Width 0: one line per "\n". Otherwise lines wrap at the width, and a height > 0
  // fixes the box, with the text placed in it by the vertical alignment.
  Size dimensions;
  TextHAlignment hAlignment = TextHAlignment::LEFT;
  TextVAlignment vAlignment = TextVAlignment::TOP;
  Color4B color;
  // Outline width in pixels; 0 draws none.
  int outlineSize = 0;
  Color4B outlineColor{0, 0, 0, 255};
  // As "ko_KR" or "zh-tw"; empty leaves Pango's default.
  std::string language;
};

struct SystemTextImage {
  int width = 0;
  int height = 0;
  // width * height * 4 bytes, rows from the top; empty when nothing is drawn.
  std::vector<uint8_t> rgba;
  // Points the text occupies: the fixed box, or the text's extent.
  Size contentSize;
  int lineCount = 0;
  // Characters drawn as boxes because no installed font has them.
  int unknownGlyphs = 0;
};

SystemTextImage renderSystemText(const std::string& text, const SystemTextStyle& style);

// The Pango family used for a font name: the name without folder and extension when
// such a family is installed, else "Sans".
std::string resolveFontFamily(const std::string& fontName);

}  // namespace engine
