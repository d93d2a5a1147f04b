// The backgrounds, the shared popup board and buttons, and the studio's logo.
#include <algorithm>
#include <cmath>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

constexpr double kTopFrameHeight = 160;  // the frame ends on the play field's ceiling
constexpr double kShadow = 6;            // soft shadow the frames cast on the field
constexpr double kBarHeight = 64;

// Only sets the source and leaves the current path alone, so callers may build a path before or
// after the call and then fill it. y0 and y1 are drawing coordinates, not relative to the shape.
void verticalGradient(cairo_t* cr, double y0, double y1, const Rgb& top, const Rgb& bottom) {
  cairo_pattern_t* fill = cairo_pattern_create_linear(0, y0, 0, y1);
  cairo_pattern_add_color_stop_rgb(fill, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(fill, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, fill);
  // The context holds its own reference to the pattern, so ours can go at once.
  cairo_pattern_destroy(fill);
}

void drawBackground(cairo_t* cr, int w, int h) {
  verticalGradient(cr, 0, h, lighter(kNight, 0.06), darker(kNight, 0.25));
  cairo_paint(cr);
  // A faint ghost of the block grid: texture without drawing the eye.
  cairo_set_line_width(cr, 1);
  for (int row = 0; row * 20 < h; ++row) {
    // Odd rows move half a 43 wide cell to the left, like bricks, and start at -21.5 so that no
    // gap opens at the left edge. A 38 x 15 block in a 43 x 20 cell leaves 5 between neighbours.
    const double offset = (row % 2) * 21.5;
    for (double x = -offset; x < w; x += 43) {
      roundedRectPath(cr, x + 2.5, row * 20 + 2.5, 38, 15, 3);
      setColour(cr, kPanelEdge, 0.035);
      cairo_stroke(cr);
    }
  }
  // A fixed seed puts the specks in the same places on each run. Every speck draws x, y, radius
  // and opacity in this order, so another draw in between would move all that follow.
  Rng rng(7321);
  for (int i = 0; i < 90; ++i) {
    const double x = rng.uniform(0, w);
    const double y = rng.uniform(0, h);
    const double r = rng.uniform(0.4, 1.3);
    cairo_arc(cr, x, y, r, 0, 2 * M_PI);
    setColour(cr, kCream, rng.uniform(0.05, 0.16));
    cairo_fill(cr);
  }
  cairo_pattern_t* glow =
      cairo_pattern_create_radial(w * 0.3, h * 0.25, 10, w * 0.3, h * 0.25, h * 0.6);
  cairo_pattern_add_color_stop_rgba(glow, 0, kPanelEdge.r, kPanelEdge.g, kPanelEdge.b, 0.10);
  cairo_pattern_add_color_stop_rgba(glow, 1, kPanelEdge.r, kPanelEdge.g, kPanelEdge.b, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  // At 480 x 800 the dark begins 240 from the centre and would reach 0.35 at 600. The corners are
  // about 466 away, so they get roughly 0.22.
  cairo_pattern_t* vignette =
      cairo_pattern_create_radial(w / 2.0, h / 2.0, h * 0.3, w / 2.0, h / 2.0, h * 0.75);
  cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
  cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0.02, 0.35);
  cairo_set_source(cr, vignette);
  cairo_paint(cr);
  cairo_pattern_destroy(vignette);
}

// A frame panel between y0 and y1 with its lit rim on the side that faces the field.
void framePanel(cairo_t* cr, double w, double y0, double y1, bool rimBelow) {
  cairo_rectangle(cr, 0, y0, w, y1 - y0);
  verticalGradient(cr, y0, y1, lighter(kDusk, 0.08), darker(kDusk, 0.2));
  cairo_fill(cr);
  cairo_save(cr);
  cairo_rectangle(cr, 0, y0, w, y1 - y0);
  // Keeps the slanted hatching inside the panel; the restore below lifts the clip again before the
  // rim is drawn.
  cairo_clip(cr);
  cairo_set_line_width(cr, 1);
  // Each line leans right by the panel's height, so the first starts that far left of the edge:
  // for a height of 160 it runs from x = -160 at the bottom to 0 at the top.
  for (double x = -(y1 - y0); x < w; x += 12) {
    cairo_move_to(cr, x, y1);
    cairo_line_to(cr, x + (y1 - y0), y0);
  }
  setColour(cr, kCream, 0.025);
  cairo_stroke(cr);
  cairo_restore(cr);
  // The rim is 5 thick and lies inside the panel, at y 155 to 160 for the top frame.
  const double rim = rimBelow ? y1 - 5 : y0;
  cairo_rectangle(cr, 0, rim, w, 5);
  verticalGradient(cr, rim, rim + 5, lighter(kPanelEdge, 0.35), kPanelEdge);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, rimBelow ? y1 - 1.5 : y0, w, 1.5);
  setColour(cr, kInk);
  cairo_fill(cr);
  // A thin dark line on the rim's inner side, away from the field, sets it off from the panel.
  cairo_rectangle(cr, 0, rimBelow ? rim - 1 : rim + 5, w, 1);
  setColour(cr, kInk, 0.6);
  cairo_fill(cr);
}

// The shadow is darkest at from and gone at to. It may run upwards, as under the bottom bar from 6
// to 0, hence the min and abs for the rectangle.
void castShadow(cairo_t* cr, double w, double from, double to) {
  cairo_rectangle(cr, 0, std::min(from, to), w, std::abs(to - from));
  cairo_pattern_t* shade = cairo_pattern_create_linear(0, from, 0, to);
  cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.45);
  cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
  cairo_set_source(cr, shade);
  cairo_fill(cr);
  cairo_pattern_destroy(shade);
}

void drawTopFrame(cairo_t* cr, int w, int) {
  framePanel(cr, w, 0, kTopFrameHeight, true);
  castShadow(cr, w, kTopFrameHeight, kTopFrameHeight + kShadow);
}

void drawBottomBar(cairo_t* cr, int w, int) {
  castShadow(cr, w, kShadow, 0);
  // The bar starts below its shadow, at y 6, and ends at 70, the full height of its image.
  framePanel(cr, w, kShadow, kShadow + kBarHeight, false);
}

// Nine-slice board: every edge varies only across itself, so stretching keeps it clean.
void drawPopupBoard(cairo_t* cr, int w, int h) {
  // The layers are painted from the outside in, each covering the middle of the one before: gold
  // starts 8 in and cream 10 in, so the gold remains as a ring 2 wide.
  roundedRectPath(cr, 1, 1, w - 2, h - 2, 14);
  setColour(cr, kPanelEdge);
  // Keeps the path, so the outline below follows the same shape.
  cairo_fill_preserve(cr);
  setColour(cr, kInk);
  cairo_set_line_width(cr, kOutlineWidth);
  cairo_stroke(cr);
  roundedRectPath(cr, 3, 3, w - 6, h - 6, 12);
  setColour(cr, lighter(kPanelEdge, 0.3), 0.8);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
  roundedRectPath(cr, 8, 8, w - 16, h - 16, 8);
  setColour(cr, kGold);
  cairo_fill(cr);
  roundedRectPath(cr, 10, 10, w - 20, h - 20, 7);
  setColour(cr, kCream);
  cairo_fill(cr);
  // The half point inset lets the 1 wide stroke cover exactly the pixels from 10 to 11.
  roundedRectPath(cr, 10.5, 10.5, w - 21, h - 21, 6.5);
  setColour(cr, darker(kCream, 0.12));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void closeButton(cairo_t* cr, int w, const Rgb& base) {
  roundButton(cr, w, base);
  iconCross(cr, w / 2.0, w / 2.0, w * 0.5);
}

void labelButton(AssetWriter& out, const char* name, const Words& words, const Rgb& base) {
  // words and base are captured by reference, so the drawing has to happen before labelButton
  // returns.
  out.localizedImage(name, 112, 60, [&](cairo_t* cr, int w, int h, ArtLanguage language) {
    wideButton(cr, w, h, base);
    TextStyle style;
    style.size = 26;
    style.outline = 2.5;
    // Centred 2 above the middle, at 28 of 60, and held to a width of 92 so that 10 stay free on
    // either side.
    fittedText(cr, words.in(language), w / 2.0, (h - 4) / 2.0, w - 20, style, language);
  });
}

void drawStudioLogo(cairo_t* cr, int w, int) {
  const double cx = w / 2.0;
  const double mark = 112;
  const double mx = cx - mark / 2, my = 14;
  dropShadow(cr, mx, my, mark, mark, 26, 4);
  roundedRectPath(cr, mx, my, mark, mark, 26);
  verticalGradient(cr, my, my + mark, lighter(kDusk, 0.15), darker(kDusk, 0.25));
  cairo_fill(cr);
  // The K: an upright and two arms, the lower arm ending in the ball.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_width(cr, 15);
  setColour(cr, kCream);
  cairo_move_to(cr, mx + 38, my + 28);
  cairo_line_to(cr, mx + 38, my + 84);
  cairo_stroke(cr);
  cairo_move_to(cr, mx + 80, my + 28);
  cairo_line_to(cr, mx + 49, my + 57);
  cairo_stroke(cr);
  setColour(cr, kGold);
  cairo_move_to(cr, mx + 52, my + 60);
  cairo_line_to(cr, mx + 68, my + 75);
  cairo_stroke(cr);
  // The arm's round cap reaches 7.5 beyond (68, 75) and the ball's radius is 9; with the centres
  // about 16.3 apart the two just touch.
  cairo_arc(cr, mx + 80, my + 86, 9, 0, 2 * M_PI);
  setColour(cr, kMint);
  cairo_fill(cr);
  TextStyle word;
  word.size = 40;
  word.colour = kDusk;
  cairo_save(cr);
  drawText(cr, "KORVANE", cx, my + mark + 36, word);
  cairo_restore(cr);
  TextStyle tag;
  tag.size = 13;
  tag.bold = false;
  tag.colour = darker(kPanelEdge, 0.1);
  // The spaces inside the string do the letter spacing.
  drawText(cr, "G  A  M  E    S  T  U  D  I  O", cx, my + mark + 68, tag);
}

}  // namespace

void writeBackgrounds(AssetWriter& out) {
  out.image("bg/bg.png", 480, 800, drawBackground);
  // The image is 160 + 6 = 166 high, so the shadow has rows of its own below the frame.
  out.image("bg/top.png", 480, kTopFrameHeight + kShadow, drawTopFrame);
  out.image("bg/bar.png", 480, kBarHeight + kShadow, drawBottomBar);
}

void writeCommonButtons(AssetWriter& out) {
  // The deepest corner curve ends 10 + 7 = 17 from the edge, which leaves 48 - 34 = 14 straight
  // points in the middle to stretch.
  out.image("common/popup.png", 48, 48, drawPopupBoard);
  out.image("common/popup_close.png", 44, 44,
            [](cairo_t* cr, int w, int) { closeButton(cr, w, kCoral); });
  out.image("common/cross_close.png", 56, 56,
            [](cairo_t* cr, int w, int) { closeButton(cr, w, kCoral); });
  out.image("common/back.png", 60, 60, [](cairo_t* cr, int w, int) {
    roundButton(cr, w, kPanelEdge);
    iconArrowLeft(cr, w / 2.0 - 1, w / 2.0, w * 0.5);
  });
  labelButton(out, "common/yes.png", {"Yes", "예", "はい"}, kMint);
  labelButton(out, "common/no.png", {"No", "아니요", "いいえ"}, kCoral);
  labelButton(out, "common/ok.png", {"OK", "확인", "OK"}, kMint);
}

void writeStudioLogo(AssetWriter& out) { out.image("logo/logo_m.png", 320, 220, drawStudioLogo); }

}  // namespace assetgen::screen
