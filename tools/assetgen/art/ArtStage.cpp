// The stage select map: the open and locked stage buttons, the connectors of the winding
// path between them, the star of a cleared stage, the score zone and the screen's title.
#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

// Buttons stand 120 apart in a row and 140 apart between rows; stars sit at
// (28 + 26 j, 24) and the number 10 above the centre.
constexpr int kButtonWidth = 108, kButtonHeight = 100;
constexpr int kLineThickness = 14;
constexpr int kLineH = 130 - kButtonWidth;       // 5 onto each neighbour
constexpr int kLineV = 140 - kButtonHeight + 4;  // 4 under the next row's button
constexpr double kStarY = kButtonHeight - 24;
constexpr Rgb kOpenPlate{0.30, 0.46, 0.90};

void drawOpenStage(cairo_t* cr, int w, int h) {
  dropShadow(cr, 3, 3, w - 6, h - 8, 16, 3);
  bevelledPlate(cr, 3, 3, w - 6, h - 8, 16, kOpenPlate);
  insetWell(cr, 11, kStarY - 13, w - 22, 26, 10);
  for (int j = 0; j < 3; ++j) {
    starPath(cr, 28 + 26 * j, kStarY + 0.5, 10, 4.4);
    setColour(cr, kPanelEdge, 0.35);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.6);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

void drawLockedStage(cairo_t* cr, int w, int h) {
  dropShadow(cr, 3, 3, w - 6, h - 8, 16, 3);
  bevelledPlate(cr, 3, 3, w - 6, h - 8, 16, {0.26, 0.29, 0.40});
  roundedRectPath(cr, 3, 3, w - 6, h - 8, 16);
  setColour(cr, kNight, 0.3);
  cairo_fill(cr);
  iconPadlock(cr, w / 2.0, h / 2.0 - 2, 40);
}

void drawStar(cairo_t* cr, int w, int h) {
  starPath(cr, w / 2.0, h / 2.0 + 1, w / 2.0 - 1.5, w / 4.6);
  cairo_path_t* star = cairo_copy_path(cr);
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, 0, 0, h);
  const Rgb top = lighter(kGold, 0.5);
  const Rgb bottom = darker(kGold, 0.2);
  cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(fill, 0.55, kGold.r, kGold.g, kGold.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, fill);
  cairo_fill(cr);
  cairo_pattern_destroy(fill);
  cairo_append_path(cr, star);
  setColour(cr, kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);
  cairo_path_destroy(star);
  cairo_arc(cr, w * 0.4, h * 0.42, 2, 0, 2 * M_PI);
  setColour(cr, {1, 1, 1}, 0.85);
  cairo_fill(cr);
}

// The path between stages: a dark groove with gold studs, drawn along the x axis.
void drawPath(cairo_t* cr, double length, double thickness) {
  const double r = thickness / 2;
  roundedRectPath(cr, 0, 1, length, thickness - 2, r - 1);
  setColour(cr, kInk);
  cairo_fill(cr);
  roundedRectPath(cr, 1.5, 2.5, length - 3, thickness - 5, r - 2.5);
  setColour(cr, darker(kPanelEdge, 0.45));
  cairo_fill(cr);
  for (double x = 7; x < length - 3; x += 9) {
    cairo_arc(cr, x, r, 2.2, 0, 2 * M_PI);
    setColour(cr, kGold, 0.9);
    cairo_fill(cr);
  }
}

void drawScoreZone(cairo_t* cr, int w, int h) { insetWell(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1); }

}  // namespace

void writeStageSelect(AssetWriter& out) {
  out.image("stage/stage000.png", kButtonWidth, kButtonHeight, drawOpenStage);
  out.image("stage/stage001.png", kButtonWidth, kButtonHeight, drawLockedStage);
  out.image("stage/star.png", 26, 25, drawStar);
  out.image("stage/line_h.png", kLineH, kLineThickness,
            [](cairo_t* cr, int w, int h) { drawPath(cr, w, h); });
  out.image("stage/line_v.png", kLineThickness, kLineV, [](cairo_t* cr, int w, int h) {
    cairo_translate(cr, w, 0);
    cairo_rotate(cr, M_PI / 2);
    drawPath(cr, h, w);
  });
  out.image("stage/scorezone.png", 280, 30, drawScoreZone);
  out.localizedImage(
      "stage/subtitle.png", 240, 32, [](cairo_t* cr, int w, int h, ArtLanguage language) {
        static const Words kTitle{"STAGE SELECT", "스테이지 선택", "ステージ選択"};
        TextStyle style;
        style.size = 24;
        style.outline = 2.5;
        style.colour = kGold;
        fittedText(cr, kTitle.in(language), w / 2.0, h / 2.0 - 1, w - 4, style, language);
      });
}

}  // namespace assetgen::screen
