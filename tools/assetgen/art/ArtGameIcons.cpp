// The pictograms of the play screen's buttons: home, retry, play, speaker and share.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// Strokes the path thick in ink, then fills it cream: the outline every icon shares.
void inkThenCream(cairo_t* cr, double outline) {
  // Round joins matter because the ink is wider than the cream: mitred joins would throw long
  // spikes out of sharp corners such as the roof tip or the play triangle.
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, palette::kInk);
  // A stroke is centred on its path, so half of it lies inside the shape. Doubling the width
  // leaves the full outline visible once the cream covers the inner half: an outline of 2 gives a
  // stroke of 4 and an edge of 2.
  cairo_set_line_width(cr, outline * 2);
  cairo_stroke_preserve(cr);
  setColour(cr, palette::kCream);
  // The plain fill also clears the path, so the next shape starts from an empty one.
  cairo_fill(cr);
}

// A stroked line drawn as a cream line with an ink edge.
void inkedLine(cairo_t* cr, double width) {
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  setColour(cr, palette::kInk);
  // The extra 4 leaves 2 units of ink on each side of the cream line, whatever its width.
  cairo_set_line_width(cr, width + 4);
  cairo_stroke_preserve(cr);
  setColour(cr, palette::kCream);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

}  // namespace

// One closed outline runs clockwise from the roof tip. The doorway is a notch in that outline,
// from 0.2 s left to 0.2 s right of the centre, so its edges get ink like the walls.
void homeIcon(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_move_to(cr, cx, cy - s);
  cairo_line_to(cr, cx + s, cy - s * 0.05);
  cairo_line_to(cr, cx + s * 0.68, cy - s * 0.05);
  cairo_line_to(cr, cx + s * 0.68, cy + s * 0.85);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.85);
  cairo_line_to(cr, cx + s * 0.2, cy + s * 0.3);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.3);
  cairo_line_to(cr, cx - s * 0.2, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.68, cy + s * 0.85);
  cairo_line_to(cr, cx - s * 0.68, cy - s * 0.05);
  cairo_line_to(cr, cx - s, cy - s * 0.05);
  cairo_close_path(cr);
  inkThenCream(cr, 2);
}

void retryIcon(cairo_t* cr, double cx, double cy, double size) {
  const double r = size * 0.36;
  // An arc is joined by a straight line to any current point, so the path has to be empty here.
  cairo_new_path(cr);
  // Angles grow clockwise on screen because y points down. The arc runs from -63 to 261 degrees, a
  // turn of 324, and leaves a 36 degree gap near the top for the arrow head.
  cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
  inkedLine(cr, size * 0.14);
  // The arrow head at the end of the turn, pointing clockwise along it.
  const double end = M_PI * 1.45;
  const double px = cx + r * std::cos(end);
  const double py = cy + r * std::sin(end);
  // The derivative of the circle at the end angle gives the direction of travel (tx, ty); (nx, ny)
  // points outward from the centre. Building the head from these two keeps it aligned if the end
  // angle changes.
  const double tx = -std::sin(end);
  const double ty = std::cos(end);
  const double nx = std::cos(end);
  const double ny = std::sin(end);
  const double h = size * 0.26;
  cairo_move_to(cr, px + tx * h * 0.8, py + ty * h * 0.8);
  cairo_line_to(cr, px + nx * h * 0.75 - tx * h * 0.3, py + ny * h * 0.75 - ty * h * 0.3);
  cairo_line_to(cr, px - nx * h * 0.75 - tx * h * 0.3, py - ny * h * 0.75 - ty * h * 0.3);
  cairo_close_path(cr);
  inkThenCream(cr, 2);
}

void playIcon(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  cairo_move_to(cr, cx - s * 0.6, cy - s * 0.8);
  cairo_line_to(cr, cx + s * 0.8, cy);
  cairo_line_to(cr, cx - s * 0.6, cy + s * 0.8);
  cairo_close_path(cr);
  inkThenCream(cr, 2);
}

void speakerIcon(cairo_t* cr, double cx, double cy, double size, bool on) {
  const double s = size / 2;
  // The body is hung from its left edge rather than centred, which leaves room on the right for
  // the waves or the cross.
  const double left = cx - s * 0.85;
  cairo_move_to(cr, left, cy - s * 0.3);
  cairo_line_to(cr, left + s * 0.4, cy - s * 0.3);
  cairo_line_to(cr, left + s * 0.9, cy - s * 0.75);
  cairo_line_to(cr, left + s * 0.9, cy + s * 0.75);
  cairo_line_to(cr, left + s * 0.4, cy + s * 0.3);
  cairo_line_to(cr, left, cy + s * 0.3);
  cairo_close_path(cr);
  inkThenCream(cr, 2);
  const double x = left + s * 1.2;
  if (on) {
    for (int i = 0; i < 2; ++i) {
      cairo_new_path(cr);
      // The radii are 0.35 s and 0.7 s, so the outer wave ends at cx + 0.95 s, still inside the
      // icon's half size.
      cairo_arc(cr, x - s * 0.1, cy, s * (0.35 + 0.35 * i), -M_PI / 3.5, M_PI / 3.5);
      inkedLine(cr, size * 0.08);
    }
  } else {
    const double d = s * 0.28;
    const double mx = x + s * 0.3;
    // Both arms go into one path, so all the ink is laid before any coral and neither arm's edge
    // cuts across the other at the crossing.
    cairo_move_to(cr, mx - d, cy - d);
    cairo_line_to(cr, mx + d, cy + d);
    cairo_move_to(cr, mx + d, cy - d);
    cairo_line_to(cr, mx - d, cy + d);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColour(cr, palette::kInk);
    cairo_set_line_width(cr, size * 0.1 + 4);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kCoral);
    cairo_set_line_width(cr, size * 0.1);
    cairo_stroke(cr);
  }
}

void shareIcon(cairo_t* cr, double cx, double cy, double size) {
  const double s = size / 2;
  const double nodes[][2] = {
      {cx + s * 0.55, cy - s * 0.6}, {cx - s * 0.55, cy}, {cx + s * 0.55, cy + s * 0.6}};
  cairo_move_to(cr, nodes[0][0], nodes[0][1]);
  cairo_line_to(cr, nodes[1][0], nodes[1][1]);
  cairo_line_to(cr, nodes[2][0], nodes[2][1]);
  // The links are painted before the nodes, whose discs then hide the line ends.
  inkedLine(cr, size * 0.09);
  for (const auto& n : nodes) {
    cairo_new_path(cr);
    cairo_arc(cr, n[0], n[1], s * 0.26, 0, 2 * M_PI);
    inkThenCream(cr, 1.5);
  }
}

}  // namespace assetgen::gameart
