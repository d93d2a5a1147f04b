#include <cairo.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/common/Paint.h"
#include "tools/assetgen/fonts/GlyphPainter.h"

namespace assetgen {

namespace {

// Digits first: what every number label shows; then the signs some of them need.
constexpr const char* kCharacters = "0123456789,-+x:/. ";
// Clear pixels between glyphs in the atlas, so filtering never bleeds a neighbour in.
constexpr int kGap = 2;
constexpr int kAtlasWidth = 256;

struct FontSpec {
  const char* name;  // "num0": the .fnt and its atlas take this name
  GlyphStyle style;
};

// The look shared by the number fonts; outline and shadow grow with the size.
GlyphStyle numberStyle(double size, const Rgb& bottom) {
  GlyphStyle style;
  style.size = size;
  style.top = palette::kCream;
  style.bottom = bottom;
  style.outline = size >= 30 ? 2.5 : 2;
  style.shadowDx = size / 24;
  style.shadowDy = size / 15;
  style.shadowBlur = size >= 30 ? 2 : 1;
  return style;
}

// Sizes follow where each font is shown: the HUD rows are 29 points apart, the stage
// buttons are about 100 points wide, the result panel's score is the largest number.
std::vector<FontSpec> fontSpecs() {
  // Warm gold for the HUD score (untinted there); paler for the fonts the game tints,
  // so the tint comes through true.
  const Rgb paleGold = lighter(palette::kGold, 0.45);
  const Rgb paleCream{0.93, 0.90, 0.84};
  return {
      {"num0", numberStyle(22, palette::kGold)},
      {"num1", numberStyle(25, paleGold)},
      {"num2", numberStyle(32, paleGold)},
      {"num3", numberStyle(36, paleCream)},
  };
}

// Places glyphs left to right in rows of the atlas width; returns the height used.
int packRows(const std::vector<PaintedGlyph>& glyphs, std::vector<int>& xs, std::vector<int>& ys) {
  int x = kGap, y = kGap, rowHeight = 0;
  xs.assign(glyphs.size(), 0);
  ys.assign(glyphs.size(), 0);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const PaintedGlyph& g = glyphs[i];
    if (!g.image) continue;
    if (x + g.width + kGap > kAtlasWidth && x > kGap) {
      x = kGap;
      y += rowHeight + kGap;
      rowHeight = 0;
    }
    xs[i] = x;
    ys[i] = y;
    x += g.width + kGap;
    rowHeight = std::max(rowHeight, g.height);
  }
  return y + rowHeight + kGap;
}

int nextPowerOfTwo(int value) {
  int p = 1;
  while (p < value) p *= 2;
  return p;
}

std::string fntText(const FontSpec& design, const LineMetrics& line, int atlasHeight,
                    const std::vector<PaintedGlyph>& glyphs, const std::vector<int>& xs,
                    const std::vector<int>& ys) {
  const std::string name = design.name;
  std::string out =
      "info face=\"DejaVu Sans\" size=" + std::to_string(static_cast<int>(design.style.size)) +
      " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
      "padding=0,0,0,0 spacing=" +
      std::to_string(kGap) + "," + std::to_string(kGap) + "\n";
  out += "common lineHeight=" + std::to_string(line.lineHeight) +
         " base=" + std::to_string(line.base) + " scaleW=" + std::to_string(kAtlasWidth) +
         " scaleH=" + std::to_string(atlasHeight) + " pages=1 packed=0\n";
  out += "page id=0 file=\"" + name + ".png\"\n";
  out += "chars count=" + std::to_string(glyphs.size()) + "\n";
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const PaintedGlyph& g = glyphs[i];
    out += "char id=" + std::to_string(g.codePoint) + " x=" + std::to_string(xs[i]) +
           " y=" + std::to_string(ys[i]) + " width=" + std::to_string(g.width) +
           " height=" + std::to_string(g.height) + " xoffset=" + std::to_string(g.xOffset) +
           " yoffset=" + std::to_string(g.yOffset) + " xadvance=" + std::to_string(g.xAdvance) +
           " page=0 chnl=15\n";
  }
  return out;
}

void writeFont(AssetWriter& out, const FontSpec& design) {
  const GlyphPainter painter(design.style);
  std::vector<PaintedGlyph> glyphs;
  for (const char* c = kCharacters; *c; ++c)
    glyphs.push_back(painter.paint(static_cast<unsigned char>(*c)));
  std::vector<int> xs, ys;
  const int atlasHeight = nextPowerOfTwo(packRows(glyphs, xs, ys));

  cairo_surface_t* atlas =
      cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kAtlasWidth, atlasHeight);
  cairo_t* cr = cairo_create(atlas);
  for (size_t i = 0; i < glyphs.size(); ++i) {
    if (!glyphs[i].image) continue;
    cairo_set_source_surface(cr, glyphs[i].image, xs[i], ys[i]);
    cairo_paint(cr);
    cairo_surface_destroy(glyphs[i].image);
  }
  cairo_destroy(cr);
  cairo_surface_flush(atlas);
  const std::string name = design.name;
  out.pngFile("fonts/" + name + ".png", atlas);
  cairo_surface_destroy(atlas);
  out.file("fonts/" + name + ".fnt",
           fntText(design, painter.metrics(), atlasHeight, glyphs, xs, ys));
}

}  // namespace

void generateFonts(AssetWriter& out) {
  for (const FontSpec& design : fontSpecs()) writeFont(out, design);
}

}  // namespace assetgen
