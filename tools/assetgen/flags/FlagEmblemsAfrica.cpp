/*
 * Paints one flag's emblem per function onto a cairo context, over a field that has to be there
 * already, since none of these functions covers the whole area. Discs, stars and strokes are
 * placed in pixels through a.x and a.y, while fillPolygon and fillBox take fractions of the area.
 * Radii and line widths come from the height, so round parts stay round at any aspect ratio. Later
 * shapes cover earlier ones, so the order of calls is the layering.
 */
#include <cmath>

#include "tools/assetgen/flags/FlagEmblems.h"

namespace assetgen::flag::emblem {

namespace {

using flagColour::kBlack;
using flagColour::kWhite;

// A band from the lower hoist corner to the upper fly corner, widths in fractions of the
// height, drawn as strokes so the corners are covered.
void diagonalBand(const FlagArea& a, double width, const Rgb& colour) {
  strokeLine(a.cr, 0, a.h, a.w, 0, width * a.h, colour);
}

}  // namespace

void egypt(const FlagArea& a) {
  const Rgb gold = hexColour(0xC09300);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double s = a.h / 24;
  // The eagle: spread wings over a shield, its head above.
  fillPolygon(a, {{0.5, 0.38}, {0.59, 0.36}, {0.58, 0.62}, {0.5, 0.64}, {0.42, 0.62}, {0.41, 0.36}},
              gold);
  fillDisc(a.cr, cx, cy - 3.6 * s, 1.1 * s, gold);
  fillBox(a, 0.47, 0.42, 0.53, 0.56, hexColour(0xCE1126));
  // Covers the right half of the red box, so red is left only from 0.47 to 0.5.
  fillBox(a, 0.5, 0.42, 0.53, 0.56, kWhite);
}

void sudan(const FlagArea& a) {
  fillPolygon(a, {{0, 0}, {0.36, 0.5}, {0, 1}}, hexColour(0x007229));
}

void algeria(const FlagArea& a) {
  const Rgb red = hexColour(0xD21034);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.25;
  // The cutting disc reaches 0.35r + 0.8r = 1.15r towards the fly, past the outer edge at r, which
  // opens the horns on that side.
  fillCrescent(a.cr, cx, cy, r, cx + r * 0.35, cy, r * 0.8, red);
  fillStar(a.cr, cx + r * 0.62, cy, r * 0.5, -M_PI / 2, red);
}

void morocco(const FlagArea& a) {
  // The pentagram as one interlaced line: every second tip joined.
  const double cx = a.x(0.5);
  const double cy = a.y(0.52);
  const double r = a.h * 0.3;
  cairo_new_path(a.cr);
  for (int i = 0; i <= 5; ++i) {
    // Steps of 144 degrees visit every second tip; i = 5 lands on the first tip again, and closing
    // the path gives that tip a join instead of two line ends.
    const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
    cairo_line_to(a.cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_close_path(a.cr);
  cairo_set_line_width(a.cr, a.h * 0.06);
  cairo_set_line_join(a.cr, CAIRO_LINE_JOIN_MITER);
  setColour(a.cr, hexColour(0x006233));
  cairo_stroke(a.cr);
}

void ethiopia(const FlagArea& a) {
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.3;
  fillDisc(a.cr, cx, cy, r, hexColour(0x0F47AF));
  const Rgb yellow = hexColour(0xFCDD09);
  // The mitred tips reach beyond starR by half the line width over sin 18°, about 0.073h, so they
  // end near 0.289h, just inside the disc's 0.3h.
  const double starR = r * 0.72;
  cairo_new_path(a.cr);
  for (int i = 0; i <= 5; ++i) {
    const double angle = -M_PI / 2 + i * 4 * M_PI / 5;
    cairo_line_to(a.cr, cx + starR * std::cos(angle), cy + starR * std::sin(angle));
  }
  cairo_close_path(a.cr);
  cairo_set_line_width(a.cr, a.h * 0.045);
  setColour(a.cr, yellow);
  cairo_stroke(a.cr);
}

void kenya(const FlagArea& a) {
  const Rgb red = hexColour(0xBB0000);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  // Two white spears crossed behind the shield.
  strokeLine(a.cr, cx - a.h * 0.3, cy + a.h * 0.42, cx + a.h * 0.3, cy - a.h * 0.42, a.h * 0.04,
             kWhite);
  strokeLine(a.cr, cx + a.h * 0.3, cy + a.h * 0.42, cx - a.h * 0.3, cy - a.h * 0.42, a.h * 0.04,
             kWhite);
  cairo_save(a.cr);
  cairo_translate(a.cr, cx, cy);
  cairo_scale(a.cr, a.h * 0.17, a.h * 0.4);
  cairo_arc(a.cr, 0, 0, 1, 0, 2 * M_PI);
  // The path keeps its scaled shape after the restore, which turns the unit circle into an
  // ellipse. The colour must be set after it, as restoring also brings back the old source.
  cairo_restore(a.cr);
  setColour(a.cr, kBlack);
  cairo_fill(a.cr);
  cairo_save(a.cr);
  cairo_translate(a.cr, cx, cy);
  cairo_scale(a.cr, a.h * 0.09, a.h * 0.4);
  cairo_arc(a.cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(a.cr);
  setColour(a.cr, red);
  cairo_fill(a.cr);
  // Divided by the width because fillBox takes fractions: the stripe is 1.2 pixels wide at any
  // flag size.
  const double stripe = 0.6 / a.w;
  fillBox(a, 0.5 - stripe, 0.36, 0.5 + stripe, 0.64, kWhite);
}

void uganda(const FlagArea& a) {
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.27;
  fillDisc(a.cr, cx, cy, r, kWhite);
  // The crested crane: grey body, black neck, a red spot on the head, gold crest.
  fillPolygon(a, {{0.46, 0.55}, {0.56, 0.48}, {0.58, 0.62}, {0.5, 0.66}}, hexColour(0x9CA69C));
  strokeLine(a.cr, a.x(0.48), a.y(0.56), a.x(0.47), a.y(0.36), a.h * 0.05, kBlack);
  fillDisc(a.cr, a.x(0.47), a.y(0.35), a.h * 0.035, hexColour(0xD90000));
  fillDisc(a.cr, a.x(0.475), a.y(0.3), a.h * 0.035, hexColour(0xFCDC04));
  strokeLine(a.cr, a.x(0.52), a.y(0.64), a.x(0.52), a.y(0.74), a.h * 0.03, kBlack);
}

void tanzania(const FlagArea& a) {
  fillPolygon(a, {{1, 0}, {1, 1}, {0, 1}}, hexColour(0x00A3DD));
  diagonalBand(a, 0.42, hexColour(0xFCD116));
  // Leaves (0.42 - 0.28) / 2 = 0.07 of the height in yellow on each side, and the two bands hide
  // the blue triangle's slanted edge.
  diagonalBand(a, 0.28, kBlack);
}

void congo(const FlagArea& a) {
  diagonalBand(a, 0.36, hexColour(0xF7D618));
  diagonalBand(a, 0.25, hexColour(0xCE1021));
  fillStar(a.cr, a.x(0.17), a.y(0.25), a.h * 0.16, 0, hexColour(0xF7D618));
}

void angola(const FlagArea& a) {
  const Rgb gold = hexColour(0xFFCB00);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.24;
  // Half a cog wheel, a machete across it and a star.
  cairo_new_path(a.cr);
  // Angles grow clockwise on screen, so this arc runs from the right through the bottom to the
  // left and stays open at the top.
  cairo_arc(a.cr, cx, cy, r, -M_PI * 0.15, M_PI * 1.05);
  cairo_set_line_width(a.cr, a.h * 0.07);
  setColour(a.cr, gold);
  cairo_stroke(a.cr);
  for (int i = 0; i < 5; ++i) {
    const double angle = -M_PI * 0.05 + i * M_PI * 0.25;
    strokeLine(a.cr, cx + r * std::cos(angle), cy + r * std::sin(angle),
               cx + r * 1.3 * std::cos(angle), cy + r * 1.3 * std::sin(angle), a.h * 0.06, gold);
  }
  strokeLine(a.cr, cx - r * 0.9, cy + r * 0.8, cx + r * 0.9, cy - r * 0.6, a.h * 0.07, gold);
  fillStar(a.cr, cx - r * 0.1, cy - r * 0.05, r * 0.38, 0, gold);
}

void mozambique(const FlagArea& a) {
  fillPolygon(a, {{0, 0}, {0.42, 0.5}, {0, 1}}, hexColour(0xD21034));
  const double cx = a.x(0.15);
  const double cy = a.y(0.5);
  fillStar(a.cr, cx, cy, a.h * 0.2, 0, hexColour(0xFCE100));
  fillBox(a, 0.12, 0.5, 0.18, 0.58, kWhite);
  strokeLine(a.cr, cx - a.h * 0.08, cy + a.h * 0.1, cx + a.h * 0.08, cy - a.h * 0.02, a.h * 0.03,
             kBlack);
}

void southAfrica(const FlagArea& a) {
  fillBox(a, 0, 0.5, 1, 1, hexColour(0x001489));
  const double join = a.x(0.4);
  const double mid = a.y(0.5);
  auto yPath = [&]() {
    cairo_new_path(a.cr);
    // Both arms start outside the area so that their square ends are never seen.
    cairo_move_to(a.cr, -a.w * 0.05, -a.h * 0.07);
    cairo_line_to(a.cr, join, mid);
    cairo_line_to(a.cr, a.w * 1.05, mid);
    cairo_move_to(a.cr, -a.w * 0.05, a.h * 1.07);
    cairo_line_to(a.cr, join, mid);
  };
  yPath();
  cairo_set_line_width(a.cr, a.h / 3);
  setColour(a.cr, kWhite);
  cairo_stroke(a.cr);
  // Gold fills the opening of the Y; the green then leaves only its inner border.
  fillPolygon(a, {{0, 0}, {join / a.w, 0.5}, {0, 1}}, hexColour(0xFFB81C));
  yPath();
  // A fifth over a third leaves a fifteenth of the height showing along each edge: white outside,
  // gold inside the opening.
  cairo_set_line_width(a.cr, a.h / 5);
  setColour(a.cr, hexColour(0x007749));
  cairo_stroke(a.cr);
  // The black triangle, inset from the arms' centre lines by the green and the gold.
  const double inset = a.h / 10 + a.h / 15;
  // The inset is measured at right angles to the arm, so it grows by length / join along the hoist
  // edge. The apex is where the shifted edge meets mid height. For 300 by 200: join 120, mid 100,
  // inset 33.3, top 43.4 and apex 67.9.
  const double slope = mid / join;
  const double length = std::hypot(join, mid);
  const double top = inset * length / join;
  const double apex = (mid - top) / slope;
  fillPolygon(a, {{0, top / a.h}, {apex / a.w, 0.5}, {0, 1 - top / a.h}}, kBlack);
}

}  // namespace assetgen::flag::emblem
