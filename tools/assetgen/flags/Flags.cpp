/*
 * Renders one image per flag design, plus a "none" image for an unknown country. Each passes
 * through drawFramed, which sets the scale, clips to rounded corners, runs the given painter, then
 * lays light and outline on top. Painters therefore work in the same 36 by 24 area whatever the
 * size of the output image.
 */
#include <functional>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/common/Paint.h"
#include "tools/assetgen/flags/FlagDesigns.h"
#include "tools/assetgen/flags/FlagPaint.h"

namespace assetgen {

namespace {

using flag::FlagArea;
using flag::FlagDesign;
using flag::NordicCross;

// Every flag is drawn on this size; "none" is drawn twice as large because the game shows
// it at half scale.
constexpr int kFlagWidth = 36;
constexpr int kFlagHeight = 24;
constexpr double kFlagCorner = 3;
constexpr int kNoneScale = 2;

// The inner cross goes over the outer one and leaves it visible as a border; an inner width of 0
// gives a cross of one colour.
void drawNordicCross(const FlagArea& a, const NordicCross& cross) {
  flag::fillCross(a, cross.centre, 0.5, cross.outerWidth, cross.outer);
  if (cross.innerWidth > 0) flag::fillCross(a, cross.centre, 0.5, cross.innerWidth, cross.inner);
}

// The flag lit like every plate of the game: a soft sheen on top, a little shade below,
// rounded corners and a thin ink outline.
void drawFramed(cairo_t* cr, double scale, const std::function<void(const FlagArea&)>& paint) {
  cairo_save(cr);
  cairo_scale(cr, scale, scale);
  const FlagArea area{cr, kFlagWidth, kFlagHeight};
  cairo_save(cr);
  roundedRectPath(cr, 0, 0, kFlagWidth, kFlagHeight, kFlagCorner);
  cairo_clip(cr);
  paint(area);
  cairo_pattern_t* light = cairo_pattern_create_linear(0, 0, 0, kFlagHeight);
  cairo_pattern_add_color_stop_rgba(light, 0, 1, 1, 1, 0.28);
  // Between 0.45 and 0.6 both stops are fully transparent, so the change from white to black never
  // shows and the middle of the flag keeps its own colours.
  cairo_pattern_add_color_stop_rgba(light, 0.45, 1, 1, 1, 0.0);
  cairo_pattern_add_color_stop_rgba(light, 0.6, 0, 0, 0, 0.0);
  cairo_pattern_add_color_stop_rgba(light, 1, 0, 0, 0, 0.16);
  cairo_set_source(cr, light);
  cairo_paint(cr);
  cairo_pattern_destroy(light);
  cairo_restore(cr);
  // The clip is gone by now. Insetting the path by half a pixel keeps the one-pixel stroke just
  // inside the image edge.
  roundedRectPath(cr, 0.5, 0.5, kFlagWidth - 1, kFlagHeight - 1, kFlagCorner - 0.5);
  setColour(cr, palette::kInk, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

void paintDesign(const FlagArea& a, const FlagDesign& design) {
  flag::fillBands(a, design.direction, design.bands);
  if (design.hasCross) drawNordicCross(a, design.cross);
  // A design's own drawing comes last, over bands and cross, and the save keeps its changes to the
  // context from reaching the light and outline.
  if (design.draw) {
    cairo_save(a.cr);
    design.draw(a);
    cairo_restore(a.cr);
  }
}

void paintUnknown(const FlagArea& a) {
  const Rgb grey = flag::hexColour(0x8C929C);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, a.w, a.h);
  const Rgb light = lighter(grey, 0.12);
  const Rgb dark = darker(grey, 0.12);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
  cairo_set_source(a.cr, body);
  cairo_paint(a.cr);
  cairo_pattern_destroy(body);
  TextStyle mark;
  mark.size = 20;
  mark.colour = darker(grey, 0.45);
  // The dark mark, shifted slightly down and right, must come first to serve as the white one's
  // shadow.
  drawText(a.cr, "?", a.w / 2 + 0.6, a.h / 2 + 0.9, mark);
  mark.colour = flag::flagColour::kWhite;
  drawText(a.cr, "?", a.w / 2, a.h / 2, mark);
}

}  // namespace

void generateFlags(AssetWriter& out) {
  for (const FlagDesign& design : flag::flagDesigns()) {
    // The callback refers to the design without copying it, so it may run only while the list
    // lives.
    out.image("country/" + design.code + ".png", kFlagWidth, kFlagHeight,
              [&design](cairo_t* cr, int, int) {
                drawFramed(cr, 1, [&design](const FlagArea& a) { paintDesign(a, design); });
              });
  }
  out.image("country/none.png", kFlagWidth * kNoneScale, kFlagHeight * kNoneScale,
            [](cairo_t* cr, int, int) { drawFramed(cr, kNoneScale, paintUnknown); });
}

}  // namespace assetgen
