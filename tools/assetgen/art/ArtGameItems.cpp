// The falling item capsules: each has a colour of its own and an icon that says what it
// does, drawn in cream with ink outlines so it reads at a glance while falling.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

constexpr int kItemWidth = 36;
constexpr int kItemHeight = 18;

void capsule(cairo_t* cr, const Rgb& colour) {
  bevelledPlate(cr, 1, 1, kItemWidth - 2, kItemHeight - 2, (kItemHeight - 2) / 2.0, colour);
}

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
  flamePath(cr, 18, 15.5, 11, 14);
  fillGradientInked(cr, 1.5, 15.5, {1, 0.95, 0.5}, {1, 0.55, 0.1}, 1.3);
  flamePath(cr, 18.5, 15, 5, 7);
  cairo_set_source_rgba(cr, 1, 1, 0.9, 0.9);
  cairo_fill(cr);
}

void threeBallItem(cairo_t* cr) {
  capsule(cr, {0.20, 0.72, 0.52});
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
  for (const double x : {26.5, 29.0}) {
    cairo_move_to(cr, x - 1.5, 10);
    cairo_line_to(cr, x, 4.5);
  }
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  cairo_arc(cr, 16.5, 8.5, 5.5, 0, 2 * M_PI);
  fillGradientInked(cr, 3, 14, lighter(palette::kGold, 0.3), darker(palette::kGold, 0.25), 1.3);
  cairo_move_to(cr, 16.5, 8.5);
  for (double a = 0; a < 4 * M_PI; a += 0.2) {
    const double r = 0.5 + a * 0.32;
    cairo_line_to(cr, 16.5 + r * std::cos(a), 8.5 + r * std::sin(a));
  }
  setColour(cr, darker(palette::kGold, 0.6));
  cairo_set_line_width(cr, 0.9);
  cairo_stroke(cr);
}

void arrowHead(cairo_t* cr, double tipX, double y, double direction) {
  cairo_move_to(cr, tipX, y);
  cairo_line_to(cr, tipX - direction * 5, y - 4.5);
  cairo_line_to(cr, tipX - direction * 5, y + 4.5);
  cairo_close_path(cr);
}

void sizeItem(cairo_t* cr, bool bigger) {
  capsule(cr, bigger ? Rgb{0.30, 0.74, 0.26} : Rgb{0.62, 0.36, 0.86});
  const double y = 9;
  const double bar = bigger ? 12 : 6;
  roundedRectPath(cr, 18 - bar / 2, y - 2, bar, 4, 2);
  inkedCream(cr, 1.1);
  if (bigger) {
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
  cairo_curve_to(cr, cx - 2.5, bottom - 10, cx, bottom - 12, cx, bottom - 12);
  cairo_curve_to(cr, cx, bottom - 12, cx + 2.5, bottom - 10, cx + 2.5, bottom - 7);
  cairo_line_to(cr, cx + 2.5, bottom);
  cairo_close_path(cr);
  fillGradientInked(cr, bottom - 12, bottom, {1, 0.93, 0.6}, darker(palette::kGold, 0.3), 1.2);
  cairo_rectangle(cr, cx - 2.5, bottom - 3, 5, 3);
  setColour(cr, {0.72, 0.45, 0.2});
  cairo_fill(cr);
}

void gunItem(cairo_t* cr) {
  capsule(cr, {0.36, 0.40, 0.52});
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
  cairo_move_to(cr, 18, 3.5);
  cairo_line_to(cr, 18, 12.5);
  setColour(cr, palette::kCream, 0.35);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void magnetItem(cairo_t* cr) {
  capsule(cr, {0.22, 0.34, 0.80});
  magnetIcon(cr, 18, 8.5, 13);
}

}  // namespace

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
