// Draws the glyphs of the bitmap number fonts one by one: a character set in DejaVu Sans
// Bold, filled with a vertical gradient and a gloss, outlined in ink, over a soft drop
// shadow. Each glyph comes out as its own image with the metrics a .fnt line needs.
#pragma once

#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdint>
#include <string>

#include "tools/assetgen/common/Paint.h"

namespace assetgen {

struct GlyphStyle {
  double size = 24;  // font size in pixels
  Rgb top = palette::kCream;
  Rgb bottom = palette::kGold;
  double outline = 2;  // pixels of ink around each glyph
  double shadowDx = 1;
  double shadowDy = 2;
  int shadowBlur = 2;  // box radius in pixels
  double shadowAlpha = 0.55;
};

// One drawn glyph. Offsets are from the pen position on the line's top, in pixels,
// y down, as the .fnt format counts them.
struct PaintedGlyph {
  uint32_t codePoint = 0;
  cairo_surface_t* image = nullptr;  // owned; null for a glyph with nothing to draw
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  int xAdvance = 0;
};

// Line metrics shared by every glyph of a font: the digits sit centred on the line.
struct LineMetrics {
  int lineHeight = 0;
  int base = 0;  // from the line's top to the baseline
  // From the line's top to the top of the text layout the glyphs are set in.
  int layoutTop = 0;
  double inkTop = 0;  // top and bottom of the digits, layout coordinates
  double inkBottom = 0;
};

class GlyphPainter {
 public:
  explicit GlyphPainter(const GlyphStyle& style);
  ~GlyphPainter();
  GlyphPainter(const GlyphPainter&) = delete;
  GlyphPainter& operator=(const GlyphPainter&) = delete;

  const LineMetrics& metrics() const { return m_metrics; }
  // The caller owns the image of the result (cairo_surface_destroy).
  PaintedGlyph paint(uint32_t codePoint) const;

 private:
  void measureLine();
  // Draws the layout's text with its top left at the origin of cr.
  void drawGlyph(cairo_t* cr, PangoLayout* layout, int width, int height) const;
  PangoLayout* layoutOf(const std::string& text) const;

  GlyphStyle m_style;
  LineMetrics m_metrics;
  int m_padding = 0;
  // A scratch surface for measuring; Pango layouts need a context to live in.
  cairo_surface_t* m_scratch = nullptr;
  cairo_t* m_context = nullptr;
};

}  // namespace assetgen
