/*
 * Fills and strokes flag shapes on a Cairo context. Functions given a FlagArea take fractions of
 * the flag and turn them into pixels; those given a bare context take pixels directly. Bands and
 * crosses go through fillBox, which puts their edges on whole device pixels. Colour and line width
 * stay set on the context afterwards, so a caller that needs its old state must save it.
 */
#include "tools/assetgen/flags/FlagPaint.h"

#include <cmath>

namespace assetgen::flag {

namespace {

// Rounds a user-space coordinate to the nearest device pixel edge.
void snapToPixel(cairo_t* cr, double& x, double& y) {
  // Rounding in device space takes the current scale into account: at scale 2, 2.2 becomes 4.4,
  // then 4, and returns as 2.
  cairo_user_to_device(cr, &x, &y);
  x = std::round(x);
  y = std::round(y);
  cairo_device_to_user(cr, &x, &y);
}

}  // namespace

void fillBox(const FlagArea& a, double x0, double y0, double x1, double y1, const Rgb& colour) {
  double left = a.x(x0);
  double top = a.y(y0);
  double right = a.x(x1);
  double bottom = a.y(y1);
  snapToPixel(a.cr, left, top);
  snapToPixel(a.cr, right, bottom);
  cairo_rectangle(a.cr, left, top, right - left, bottom - top);
  setColour(a.cr, colour);
  cairo_fill(a.cr);
}

void fillBands(const FlagArea& a, Stripes direction, const std::vector<Band>& bands) {
  double total = 0;
  for (const Band& band : bands) total += band.weight;
  if (total <= 0) return;
  double start = 0;
  // Each band starts at the very value where the last one ended, so both snap to one pixel edge
  // and leave no gap. Weights 1, 2, 1 on a height of 24 give edges at 0, 6, 18 and 24.
  for (const Band& band : bands) {
    const double end = start + band.weight / total;
    if (direction == Stripes::HORIZONTAL) {
      fillBox(a, 0, start, 1, end, band.colour);
    } else {
      fillBox(a, start, 0, end, 1, band.colour);
    }
    start = end;
  }
}

void fillAlternating(const FlagArea& a, int count, const Rgb& first, const Rgb& second) {
  setColour(a.cr, second);
  cairo_paint(a.cr);
  setColour(a.cr, first);
  for (int i = 0; i < count; i += 2) {
    cairo_rectangle(a.cr, 0, a.h * i / count, a.w, a.h / count);
  }
  cairo_fill(a.cr);
}

void fillPolygon(const FlagArea& a, std::initializer_list<FlagPoint> points, const Rgb& colour) {
  cairo_new_path(a.cr);
  for (const FlagPoint& p : points) cairo_line_to(a.cr, a.x(p.x), a.y(p.y));
  cairo_close_path(a.cr);
  setColour(a.cr, colour);
  cairo_fill(a.cr);
}

void fillCross(const FlagArea& a, double cx, double cy, double width, const Rgb& colour) {
  const double half = width / 2;
  // The upright bar is measured along the width, so its fraction is rescaled to keep both bars
  // equally thick: on 36 by 24, a width of 0.25 is 6 pixels either way.
  const double halfAcross = half * a.h / a.w;
  fillBox(a, 0, cy - half, 1, cy + half, colour);
  fillBox(a, cx - halfAcross, 0, cx + halfAcross, 1, colour);
}

void starPath(cairo_t* cr, double cx, double cy, double radius, double rotation, int points,
              double innerRatio) {
  cairo_new_path(cr);
  for (int i = 0; i < points * 2; ++i) {
    const double r = i % 2 == 0 ? radius : radius * innerRatio;
    // Minus a quarter turn puts the first tip straight up; tips and inner corners then alternate,
    // 36 degrees apart for five points.
    const double angle = rotation - M_PI / 2 + i * M_PI / points;
    cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(cr);
}

void fillStar(cairo_t* cr, double cx, double cy, double radius, double rotation,
              const Rgb& colour) {
  starPath(cr, cx, cy, radius, rotation);
  setColour(cr, colour);
  cairo_fill(cr);
}

void fillDisc(cairo_t* cr, double cx, double cy, double radius, const Rgb& colour) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  setColour(cr, colour);
  cairo_fill(cr);
}

void strokeRing(cairo_t* cr, double cx, double cy, double radius, double width, const Rgb& colour) {
  cairo_new_path(cr);
  cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
  cairo_set_line_width(cr, width);
  setColour(cr, colour);
  cairo_stroke(cr);
}

void fillCrescent(cairo_t* cr, double cx, double cy, double radius, double biteX, double biteY,
                  double biteRadius, const Rgb& colour) {
  // The bite clears pixels of the temporary group alone, so the flag beneath survives. Popping the
  // group also restores the operator that was set before it.
  cairo_push_group(cr);
  fillDisc(cr, cx, cy, radius, colour);
  cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
  fillDisc(cr, biteX, biteY, biteRadius, colour);
  cairo_pop_group_to_source(cr);
  cairo_paint(cr);
}

void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                const Rgb& colour) {
  cairo_new_path(cr);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_set_line_width(cr, width);
  setColour(cr, colour);
  cairo_stroke(cr);
}

}  // namespace assetgen::flag
