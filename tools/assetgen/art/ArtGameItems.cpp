// The falling item capsules. Blocks are bright candy plates with small corners, so items
// are the opposite: a round-ended dark pill with a glowing rim in the item's own colour
// and a large cream icon, so a falling item never reads as a block of the field.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// The drawings below use fixed coordinates for this 36 by 18 canvas, with its centre at (18, 9).
// Changing either size moves the capsule but not the icons.
constexpr int kItemWidth = 36;
constexpr int kItemHeight = 18;

constexpr double kRimWidth = 1.8;

void pillPath(cairo_t* cr, double inset) {
  roundedRectPath(cr, inset, inset, kItemWidth - 2 * inset, kItemHeight - 2 * inset,
                  kItemHeight / 2.0 - inset);
}

// Paints from back to front: ink pill, dark body, coloured glow, rim and glint. Each item calls it
// first, because it covers the area its icon is then drawn on.
void capsule(cairo_t* cr, const Rgb& rim) {
  pillPath(cr, 0.5);
  setColour(cr, palette::kInk);
  cairo_fill(cr);
  // The dark glass body, lit a little from above and glowing in the rim's colour at the ends.
  pillPath(cr, 0.5 + kRimWidth);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 0, 0, kItemHeight);
  const Rgb top = lighter(palette::kNight, 0.18);
  const Rgb bottom = darker(palette::kNight, 0.35);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  // The path is kept because the glow fills the same pill.
  cairo_fill_preserve(cr);
  // The context holds its own reference to the source, so the pattern can be released as soon as
  // it has been set.
  cairo_pattern_destroy(body);
  cairo_pattern_t* glow = cairo_pattern_create_linear(0, 0, kItemWidth, 0);
  cairo_pattern_add_color_stop_rgba(glow, 0, rim.r, rim.g, rim.b, 0.45);
  // The glow is gone by 30 percent of the width, x = 10.8, and returns from x = 25.2, which leaves
  // the middle dark behind the cream icon.
  cairo_pattern_add_color_stop_rgba(glow, 0.3, rim.r, rim.g, rim.b, 0);
  cairo_pattern_add_color_stop_rgba(glow, 0.7, rim.r, rim.g, rim.b, 0);
  cairo_pattern_add_color_stop_rgba(glow, 1, rim.r, rim.g, rim.b, 0.45);
  cairo_set_source(cr, glow);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  // The rim's centre line lies at an inset of 1.4. With a width of 1.8 it covers insets 0.5 to
  // 2.3, exactly the band between the ink pill and the glass body.
  pillPath(cr, 0.5 + kRimWidth / 2);
  setColour(cr, lighter(rim, 0.2));
  cairo_set_line_width(cr, kRimWidth);
  cairo_stroke(cr);
  // A glint along the top of the rim.
  cairo_move_to(cr, kItemHeight / 2.0, 1.6);
  // The glint runs from x = 9 to x = 27, the straight part of the top edge, and stops where the
  // round ends begin.
  cairo_line_to(cr, kItemWidth - kItemHeight / 2.0, 1.6);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_set_line_width(cr, 0.8);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_stroke(cr);
}

// The outline is doubled because the cream fill hides the inner half of the stroke; the default of
// 1.3 shows 1.3 units of ink outside the shape.
void inkedCream(cairo_t* cr, double outline = 1.3) {
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, outline * 2);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  setColour(cr, palette::kCream);
  cairo_fill(cr);
}

void fireItem(cairo_t* cr) {
  capsule(cr, {0.90, 0.26, 0.18});
  flamePath(cr, 18, 16, 14, 15);
  fillGradientInked(cr, 1, 16, {1, 0.95, 0.5}, {1, 0.55, 0.1}, 1.3);
  // A smaller, paler flame without ink goes over the first as its hot core.
  flamePath(cr, 18.5, 15.5, 6, 8);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
  cairo_fill(cr);
}

void threeBallItem(cairo_t* cr) {
  capsule(cr, {0.30, 0.90, 0.95});
  // The upper centre is about 8.3 from each lower one, just over two radii of 4, so the balls sit
  // close without covering each other.
  const double balls[][2] = {{18, 5.8}, {12.5, 12}, {23.5, 12}};
  for (const auto& b : balls) glossyBall(cr, b[0], b[1], 4, {0.95, 0.96, 1.0}, 1.3);
}

void slowItem(cairo_t* cr) {
  capsule(cr, {0.25, 0.62, 0.92});
  // A snail: spiral shell, soft body and two feelers.
  cairo_move_to(cr, 8, 14.5);
  cairo_line_to(cr, 27, 14.5);
  cairo_curve_to(cr, 29, 14.5, 29.5, 11, 28, 9.5);
  cairo_line_to(cr, 26, 11.5);
  cairo_line_to(cr, 10, 12);
  cairo_close_path(cr);
  inkedCream(cr, 1.1);
  // Both feelers are gathered in one path and stroked together below; they lean right, from (25,
  // 10) to (26.5, 4.5) and from (27.5, 10) to (29, 4.5).
  for (const double x : {26.5, 29.0}) {
    cairo_move_to(cr, x - 1.5, 10);
    cairo_line_to(cr, x, 4.5);
  }
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The shell comes after the body so that it covers the snail's back. Its radius of 5.5 around y
  // = 8.5 spans y = 3 to 14, the same two values passed to the gradient fill.
  cairo_arc(cr, 16.5, 8.5, 5.5, 0, 2 * M_PI);
  fillGradientInked(cr, 3, 14, lighter(palette::kGold, 0.3), darker(palette::kGold, 0.25), 1.3);
  cairo_move_to(cr, 16.5, 8.5);
  // The radius grows evenly with the angle over two turns, in steps of about 11 degrees that look
  // round at this size. It ends near 4.5, inside the shell's 5.5.
  for (double a = 0; a < 4 * M_PI; a += 0.2) {
    const double r = 0.5 + a * 0.32;
    cairo_line_to(cr, 16.5 + r * std::cos(a), 8.5 + r * std::sin(a));
  }
  setColour(cr, darker(palette::kGold, 0.6));
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
}

// Only adds a triangle to the path, so the caller can collect several and paint them at once. A
// direction of 1 points right and -1 points left, with the base 5 units behind the tip.
void arrowHead(cairo_t* cr, double tipX, double y, double direction) {
  cairo_move_to(cr, tipX, y);
  cairo_line_to(cr, tipX - direction * 5, y - 4.5);
  cairo_line_to(cr, tipX - direction * 5, y + 4.5);
  cairo_close_path(cr);
}

void sizeItem(cairo_t* cr, bool bigger) {
  capsule(cr, bigger ? Rgb{0.30, 0.74, 0.26} : Rgb{0.62, 0.36, 0.86});
  const double y = 9;
  // The bar is centred on x = 18 and covers 12 to 24 for the bigger paddle, 15 to 21 for the
  // smaller one.
  const double bar = bigger ? 12 : 6;
  roundedRectPath(cr, 18 - bar / 2, y - 2, bar, 4, 2);
  inkedCream(cr, 1.1);
  if (bigger) {
    // Outward arrows have their tips at 5 and 31 and their bases at 10 and 26, which leaves 2
    // units between each base and the bar.
    arrowHead(cr, 5, y, -1);
    arrowHead(cr, 31, y, 1);
  } else {
    arrowHead(cr, 13.5, y, 1);
    arrowHead(cr, 22.5, y, -1);
    cairo_new_sub_path(cr);
    cairo_rectangle(cr, 4.5, y - 1.2, 5, 2.4);
    cairo_rectangle(cr, 26.5, y - 1.2, 5, 2.4);
  }
  inkedCream(cr, 1.1);
}

void bulletShape(cairo_t* cr, double cx, double bottom) {
  cairo_move_to(cr, cx - 2.5, bottom);
  cairo_line_to(cr, cx - 2.5, bottom - 7);
  // The second control point coincides with the end point, which draws the side into a pointed
  // nose; the next curve mirrors it.
  cairo_curve_to(cr, cx - 2.5, bottom - 10, cx, bottom - 12, cx, bottom - 12);
  cairo_curve_to(cr, cx, bottom - 12, cx + 2.5, bottom - 10, cx + 2.5, bottom - 7);
  cairo_line_to(cr, cx + 2.5, bottom);
  cairo_close_path(cr);
  fillGradientInked(cr, bottom - 12, bottom, {1, 0.93, 0.6}, darker(palette::kGold, 0.3), 1.2);
  // The lowest 3 units are painted over in brown as the casing, after the ink so that the band
  // covers the inner part of the outline.
  cairo_rectangle(cr, cx - 2.5, bottom - 3, 5, 3);
  setColour(cr, {0.72, 0.45, 0.2});
  cairo_fill(cr);
}

void gunItem(cairo_t* cr) {
  capsule(cr, palette::kGold);
  bulletShape(cr, 12, 15);
  bulletShape(cr, 24, 15);
  // Motion marks under the bullets.
  for (const double x : {12.0, 24.0}) {
    cairo_move_to(cr, x, 15.5);
    cairo_line_to(cr, x, 17);
  }
  setColour(cr, palette::kCream, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A faint divider on the centre line separates the two bullets.
  cairo_move_to(cr, 18, 3.5);
  cairo_line_to(cr, 18, 12.5);
  setColour(cr, palette::kCream, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void magnetItem(cairo_t* cr) {
  capsule(cr, {0.95, 0.40, 0.70});
  magnetIcon(cr, 18, 8.5, 16);
}

}  // namespace

// The callbacks ignore the size they are handed, since the items are laid out for the fixed
// canvas. The flag of sizeItem picks the picture: false for downsize, true for upsize.
void generateItemArt(AssetWriter& out) {
  out.image("game/fireball.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { fireItem(cr); });
  out.image("game/3ball.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { threeBallItem(cr); });
  out.image("game/slowball.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { slowItem(cr); });
  out.image("game/downsize.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { sizeItem(cr, false); });
  out.image("game/upsize.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { sizeItem(cr, true); });
  out.image("game/gun.png", kItemWidth, kItemHeight, [](cairo_t* cr, int, int) { gunItem(cr); });
  out.image("game/magnet.png", kItemWidth, kItemHeight,
            [](cairo_t* cr, int, int) { magnetItem(cr); });
}

}  // namespace assetgen::gameart
