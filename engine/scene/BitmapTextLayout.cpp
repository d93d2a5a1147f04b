/*
 * Turns UTF-8 text into placed glyph quads for a bitmap font. The text is decoded to code points,
 * split into paragraphs at newlines and wrapped into lines; then a second pass aligns each line
 * and walks a pen along it. Characters without a glyph are dropped before wrapping, and the later
 * steps dereference findGlyph on the strength of that.
 */
#include "engine/scene/BitmapTextLayout.h"

#include <algorithm>

#include "engine/scene/BitmapFont.h"

namespace engine {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
using Line = std::vector<uint32_t>;

// Sum of advances and kerning; characters the font lacks were already removed.
float lineWidth(const BitmapFont& font, const Line& line) {
  float width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0) width += font.getKerning(line[i - 1], line[i]);
    width += font.findGlyph(line[i])->xAdvance;
  }
  return width;
}

void trimTrailingSpaces(Line& line) {
  while (!line.empty() && line.back() == ' ') line.pop_back();
}

// Greedy wrapping of one paragraph.
void wrapParagraph(const BitmapFont& font, const Line& paragraph, float maxWidth,
                   std::vector<Line>& out) {
  Line line;
  for (uint32_t c : paragraph) {
    line.push_back(c);
    // A lone character is kept even when it is wider than maxWidth; there is nothing to split.
    if (maxWidth <= 0 || line.size() < 2 || lineWidth(font, line) <= maxWidth) continue;
    // The search skips the character just added, so rest is never empty. With advances of 10, no
    // kerning and maxWidth 50, "ab cde" overflows at 'e': base() points just past the space, rest
    // becomes "cde" and line "ab".
    auto space = std::find(line.rbegin() + 1, line.rend(), static_cast<uint32_t>(' '));
    Line rest;
    if (space != line.rend()) {
      const auto cut = space.base();
      rest.assign(cut, line.end());
      line.erase(cut - 1, line.end());
    } else {
      rest.push_back(line.back());
      line.pop_back();
    }
    trimTrailingSpaces(line);
    out.push_back(line);
    line = rest;
  }
  out.push_back(line);
}

}  // namespace

std::vector<uint32_t> decodeUtf8(const std::string& utf8) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
  const size_t n = utf8.size();
  size_t i = 0;
  while (i < n) {
    const unsigned char lead = s[i];
    int extra = 0;
    uint32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    if (i + extra >= n) {
      out.push_back(kReplacement);
      break;
    }
    bool valid = true;
    for (int k = 1; k <= extra; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) {
        valid = false;
        break;
      }
      // E2 82 AC gives 0x2, then 0x82, then 0x20AC.
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (!valid || cp > 0x10FFFF) {
      out.push_back(kReplacement);
      // Only the lead byte is skipped, so decoding resumes right after it: C3 41 gives U+FFFD and
      // then 'A'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

BitmapTextLayout layoutBitmapText(const BitmapFont& font, const std::string& utf8,
                                  TextHAlignment align, float maxLineWidth) {
  BitmapTextLayout layout;
  if (utf8.empty()) return layout;

  std::vector<Line> lines;
  Line paragraph;
  for (uint32_t c : decodeUtf8(utf8)) {
    if (c == '\n') {
      wrapParagraph(font, paragraph, maxLineWidth, lines);
      paragraph.clear();
    } else if (font.findGlyph(c)) {
      paragraph.push_back(c);
    }
  }
  // The last paragraph has no newline after it. An empty paragraph still yields a line, so a text
  // ending in a newline counts one more.
  wrapParagraph(font, paragraph, maxLineWidth, lines);

  std::vector<float> widths;
  float widest = 0;
  for (const Line& line : lines) {
    widths.push_back(lineWidth(font, line));
    widest = std::max(widest, widths.back());
  }
  const float lineHeight = font.getLineHeight();
  layout.lineCount = static_cast<int>(lines.size());
  layout.size = Size(widest, lineHeight * static_cast<float>(lines.size()));

  for (size_t i = 0; i < lines.size(); ++i) {
    float pen = 0;
    // With a widest line of 100, a line of 60 starts at 20 when centred and at 40 when
    // right-aligned.
    if (align == TextHAlignment::CENTER) pen = (widest - widths[i]) / 2;
    if (align == TextHAlignment::RIGHT) pen = widest - widths[i];
    const float top = layout.size.height - lineHeight * static_cast<float>(i);
    for (size_t k = 0; k < lines[i].size(); ++k) {
      if (k > 0) pen += font.getKerning(lines[i][k - 1], lines[i][k]);
      const BitmapFont::Glyph& g = *font.findGlyph(lines[i][k]);
      if (g.rect.size.width > 0 && g.rect.size.height > 0) {
        PlacedGlyph placed;
        placed.page = g.page;
        placed.rect = g.rect;
        // yOffset runs down from the line's top while y here grows upward: two lines of 20 put the
        // first top at 40, and yOffset 3 with height 12 gives y 25.
        placed.origin = Vec2(pen + g.xOffset, top - g.yOffset - g.rect.size.height);
        layout.glyphs.push_back(placed);
      }
      pen += g.xAdvance;
    }
  }
  return layout;
}

}  // namespace engine
