/*
 * Draws European and American flag emblems, one function per flag, from cairo paths and shared
 * shape helpers. Shields share one routine that only leaves an outline on the context; the caller
 * then fills it, clips to it or strokes it, and has to build it again once a clip or stroke has
 * used it up. Inner details are painted under a clip between save and restore, since a cairo clip
 * can only shrink until it is restored. Strokes and discs take pixels, while fillBox and
 * fillPolygon take fractions of the area.
 */
#include <cmath>

#include "tools/assetgen/flags/FlagEmblems.h"

namespace assetgen::flag::emblem {

namespace {

using flagColour::kWhite;

// A small heraldic shield: flat top, rounded point at the bottom.
void shieldPath(cairo_t* cr, double cx, double top, double width, double height) {
  const double half = width / 2;
  cairo_new_path(cr);
  cairo_move_to(cr, cx - half, top);
  cairo_line_to(cr, cx + half, top);
  cairo_line_to(cr, cx + half, top + height * 0.55);
  cairo_curve_to(cr, cx + half, top + height * 0.85, cx + half * 0.3, top + height * 0.95, cx,
                 top + height);
  cairo_curve_to(cr, cx - half * 0.3, top + height * 0.95, cx - half, top + height * 0.85,
                 cx - half, top + height * 0.55);
  cairo_close_path(cr);
}

// One arm of the red saltire, offset to one side of its white band so the four arms turn
// like a pinwheel.
void saltireArm(const FlagArea& a, double cornerX, double cornerY, double width) {
  const double cx = a.w / 2;
  const double cy = a.h / 2;
  const double dx = cornerX - cx;
  const double dy = cornerY - cy;
  const double length = std::hypot(dx, dy);
  // The offset is half the arm's width at right angles to its direction, so one edge of the red
  // lies on the diagonal. The sign follows the direction, putting each arm on the anticlockwise
  // side. For the upper hoist corner of a 60 by 30 area and width 2 it is (-0.45, 0.89), down and
  // to the left.
  const double offX = dy / length * width / 2;
  const double offY = -dx / length * width / 2;
  cairo_save(a.cr);
  // Limits the stroke to the quarter between centre and corner. The restore below is needed before
  // the next arm, whose quarter would otherwise have no overlap with this clip.
  cairo_rectangle(a.cr, std::min(cx, cornerX), std::min(cy, cornerY), std::fabs(dx), std::fabs(dy));
  cairo_clip(a.cr);
  // Starts as far behind the centre as the corner is ahead of it and runs a tenth past the corner,
  // so the clip, not the line ends, shapes the arm.
  strokeLine(a.cr, cx + offX - dx, cy + offY - dy, cornerX + offX + dx * 0.1,
             cornerY + offY + dy * 0.1, width, hexColour(0xC8102E));
  cairo_restore(a.cr);
}

}  // namespace

void unitedKingdom(const FlagArea& a) {
  const Rgb red = hexColour(0xC8102E);
  const double unit = a.h / 30;
  strokeLine(a.cr, 0, 0, a.w, a.h, 6 * unit, kWhite);
  strokeLine(a.cr, a.w, 0, 0, a.h, 6 * unit, kWhite);
  // The white reaches 3 units either side of the diagonal; red takes 2 on one side, leaving 1 unit
  // of white there and 3 on the other.
  saltireArm(a, 0, 0, 2 * unit);
  saltireArm(a, a.w, 0, 2 * unit);
  saltireArm(a, a.w, a.h, 2 * unit);
  saltireArm(a, 0, a.h, 2 * unit);
  // Drawn after the saltire to hide where the arms meet. The red cross of 6 units over the white
  // one of 10 leaves a white edge of 2 on each side.
  fillCross(a, 0.5, 0.5, 10.0 / 30, kWhite);
  fillCross(a, 0.5, 0.5, 6.0 / 30, red);
}

void switzerland(const FlagArea& a) {
  const double arm = a.h * 0.2;
  const double reach = a.h * 0.32;
  // Centre, edges and sizes are rounded to whole pixels so the cross has crisp edges. At 32 by 32,
  // arm 6.4 becomes 6 and reach 10.24 becomes 10, so the bars span 6 to 26 and 13 to 19.
  const double cx = std::round(a.w / 2);
  const double cy = std::round(a.h / 2);
  setColour(a.cr, kWhite);
  cairo_rectangle(a.cr, std::round(cx - reach), std::round(cy - arm / 2), 2 * std::round(reach),
                  std::round(arm));
  cairo_rectangle(a.cr, std::round(cx - arm / 2), std::round(cy - reach), std::round(arm),
                  2 * std::round(reach));
  // One fill covers both bars; they are traced in the same direction, so their overlap stays
  // solid.
  cairo_fill(a.cr);
}

void greece(const FlagArea& a) {
  const Rgb blue = hexColour(0x0D5EAF);
  fillAlternating(a, 9, blue, kWhite);
  const double canton = 5.0 / 9;
  // Turns the canton's height into a fraction of the width and widens it by 15 percent; at 3:2
  // this gives about 0.426.
  const double cantonW = canton * a.h / a.w * 1.15;
  fillBox(a, 0, 0, cantonW, canton, blue);
  // The third of the canton's five rows, where the stripe beneath is blue.
  fillBox(a, 0, 2.0 / 9, cantonW, 3.0 / 9, kWhite);
  const double middle = cantonW / 2;
  // Half a stripe's height as a fraction of the width, so the upright arm is as thick as the level
  // one.
  const double half = 0.5 / 9 * a.h / a.w;
  fillBox(a, middle - half, 0, middle + half, canton, kWhite);
}

void spain(const FlagArea& a) {
  const Rgb red = hexColour(0xAA151B);
  const Rgb gold = hexColour(0xF1BF00);
  const double cx = a.x(0.33);
  const double top = a.y(0.34);
  // The shield is sized from the height, but the pillars and crown stand at fractions of the
  // width, so the gaps between them change with the aspect ratio.
  const double w = a.h * 0.24;
  const double h = a.h * 0.3;
  // The pillars either side, the crown above and the quartered shield.
  fillBox(a, 0.33 - 0.13, 0.36, 0.33 - 0.1, 0.68, hexColour(0xC8C8C8));
  fillBox(a, 0.33 + 0.1, 0.36, 0.33 + 0.13, 0.68, hexColour(0xC8C8C8));
  fillBox(a, 0.33 - 0.06, 0.27, 0.33 + 0.06, 0.33, hexColour(0xAD7F00));
  shieldPath(a.cr, cx, top, w, h);
  setColour(a.cr, red);
  // Keeps the path so that the clip below can use it.
  cairo_fill_preserve(a.cr);
  cairo_save(a.cr);
  cairo_clip(a.cr);
  cairo_rectangle(a.cr, cx, top, w / 2, h * 0.5);
  // Runs past the bottom of the shield; the clip trims it to the curve. Red stays visible in the
  // other two quarters.
  cairo_rectangle(a.cr, cx - w / 2, top + h * 0.5, w / 2, h);
  setColour(a.cr, hexColour(0xEEDDBB));
  cairo_fill(a.cr);
  cairo_restore(a.cr);
  // The clip used up the first outline. Stroking after the restore also keeps the outer half of
  // the line, which the clip would have cut off.
  shieldPath(a.cr, cx, top, w, h);
  cairo_set_line_width(a.cr, a.h * 0.03);
  setColour(a.cr, darker(gold, 0.4));
  cairo_stroke(a.cr);
}

void portugal(const FlagArea& a) {
  const double cx = a.x(0.4);
  const double cy = a.y(0.5);
  const double r = a.h * 0.25;
  const Rgb yellow = hexColour(0xFFE000);
  strokeRing(a.cr, cx, cy, r, a.h * 0.06, yellow);
  strokeLine(a.cr, cx - r, cy, cx + r, cy, a.h * 0.04, yellow);
  const double w = r * 1.05;
  // Top and height put the shield from 0.62w above the centre to 0.63w below it, nearly centred on
  // the ring.
  shieldPath(a.cr, cx, cy - w * 0.62, w, w * 1.25);
  setColour(a.cr, hexColour(0xFF0000));
  cairo_fill(a.cr);
  shieldPath(a.cr, cx, cy - w * 0.42, w * 0.6, w * 0.8);
  setColour(a.cr, kWhite);
  cairo_fill(a.cr);
  fillBox(a, 0.4 - 0.02, 0.42, 0.4 + 0.02, 0.6, hexColour(0x003399));
}

void malta(const FlagArea& a) {
  const double cx = a.x(0.14);
  const double cy = a.y(0.22);
  const double arm = a.h * 0.1;
  const double reach = a.h * 0.15;
  // The George Cross: silver, edged darker so it reads on the white.
  const Rgb edges[2] = {hexColour(0x6E7379), hexColour(0xB4B9BE)};
  // The dark pass comes first and is 0.05h thicker and 0.025h longer at each end, so an edge of
  // 0.025h shows all round the lighter cross.
  const double widths[2] = {arm + a.h * 0.05, arm};
  const double ends[2] = {reach + a.h * 0.025, reach};
  for (int i = 0; i < 2; ++i) {
    strokeLine(a.cr, cx - ends[i], cy, cx + ends[i], cy, widths[i], edges[i]);
    strokeLine(a.cr, cx, cy - ends[i], cx, cy + ends[i], widths[i], edges[i]);
  }
}

void croatia(const FlagArea& a) {
  const Rgb red = hexColour(0xFF0000);
  const double cx = a.x(0.5);
  const double top = a.y(0.3);
  const double w = a.h * 0.38;
  const double h = a.h * 0.46;
  // The crown of five small shields along the top.
  for (int i = 0; i < 5; ++i) {
    // Centres stand in the middle of five equal slots, 0.076h apart; the discs are 0.08h across,
    // so neighbours just overlap.
    const double x = cx - w / 2 + (i + 0.5) * w / 5;
    fillDisc(a.cr, x, top - a.h * 0.04, a.h * 0.04,
             i % 2 == 0 ? hexColour(0x2B90D8) : hexColour(0x171796));
  }
  shieldPath(a.cr, cx, top, w, h);
  setColour(a.cr, kWhite);
  cairo_fill_preserve(a.cr);
  cairo_save(a.cr);
  cairo_clip(a.cr);
  const int cells = 5;
  setColour(a.cr, red);
  for (int row = 0; row < 6; ++row) {
    for (int col = 0; col < cells; ++col) {
      if ((row + col) % 2 == 0) {
        // Cells are squares of w / 5. Six rows cover 0.456h of the shield's 0.46h, the outline
        // hides the sliver left at the tip, and the clip trims the corners.
        cairo_rectangle(a.cr, cx - w / 2 + col * w / cells, top + row * w / cells, w / cells,
                        w / cells);
      }
    }
  }
  cairo_fill(a.cr);
  cairo_restore(a.cr);
  shieldPath(a.cr, cx, top, w, h);
  cairo_set_line_width(a.cr, a.h * 0.03);
  setColour(a.cr, red);
  cairo_stroke(a.cr);
}

void slovakia(const FlagArea& a) {
  const Rgb red = hexColour(0xEE1C25);
  const Rgb blue = hexColour(0x0B4EA2);
  const double cx = a.x(0.33);
  const double top = a.y(0.22);
  const double w = a.h * 0.42;
  const double h = a.h * 0.56;
  shieldPath(a.cr, cx, top, w, h);
  setColour(a.cr, red);
  cairo_fill_preserve(a.cr);
  cairo_set_line_width(a.cr, a.h * 0.06);
  setColour(a.cr, kWhite);
  cairo_stroke(a.cr);
  // Three blue hills under a white double cross.
  cairo_save(a.cr);
  // Stroking cleared the path, so the outline is built again for the clip.
  shieldPath(a.cr, cx, top, w, h);
  cairo_clip(a.cr);
  // The hills' centres lie below the shield's tip, so only their tops show; the middle one rises
  // highest, to about 0.75 of the shield's height.
  fillDisc(a.cr, cx, top + h * 1.02, w * 0.36, blue);
  fillDisc(a.cr, cx - w * 0.36, top + h * 1.08, w * 0.3, blue);
  fillDisc(a.cr, cx + w * 0.36, top + h * 1.08, w * 0.3, blue);
  cairo_restore(a.cr);
  const double bar = a.h * 0.05;
  fillBox(a, (cx - bar / 2) / a.w, (top + h * 0.12) / a.h, (cx + bar / 2) / a.w,
          (top + h * 0.72) / a.h, kWhite);
  // Pixel positions are converted to fractions for fillBox. The upper bar is 0.44w wide and the
  // lower one 0.6w, each as thick as the upright.
  fillBox(a, (cx - w * 0.22) / a.w, (top + h * 0.26) / a.h, (cx + w * 0.22) / a.w,
          (top + h * 0.26) / a.h + bar / a.h, kWhite);
  fillBox(a, (cx - w * 0.3) / a.w, (top + h * 0.44) / a.h, (cx + w * 0.3) / a.w,
          (top + h * 0.44) / a.h + bar / a.h, kWhite);
}

void slovenia(const FlagArea& a) {
  const Rgb blue = hexColour(0x005DA4);
  const double cx = a.x(0.28);
  const double top = a.y(0.17);
  const double w = a.h * 0.3;
  const double h = a.h * 0.4;
  shieldPath(a.cr, cx, top, w, h);
  setColour(a.cr, blue);
  cairo_fill_preserve(a.cr);
  cairo_set_line_width(a.cr, a.h * 0.04);
  setColour(a.cr, hexColour(0xED1C24));
  cairo_stroke(a.cr);
  // Triglav's three peaks in white over two wavy lines of blue water.
  cairo_save(a.cr);
  shieldPath(a.cr, cx, top, w, h);
  cairo_clip(a.cr);
  cairo_new_path(a.cr);
  cairo_move_to(a.cr, cx - w / 2, top + h * 0.75);
  cairo_line_to(a.cr, cx - w * 0.25, top + h * 0.45);
  cairo_line_to(a.cr, cx - w * 0.1, top + h * 0.55);
  cairo_line_to(a.cr, cx, top + h * 0.3);
  cairo_line_to(a.cr, cx + w * 0.1, top + h * 0.55);
  cairo_line_to(a.cr, cx + w * 0.25, top + h * 0.45);
  cairo_line_to(a.cr, cx + w / 2, top + h * 0.75);
  // The white area runs down to the shield's full height and width, leaving the clip to give it
  // the curved bottom.
  cairo_line_to(a.cr, cx + w / 2, top + h);
  cairo_line_to(a.cr, cx - w / 2, top + h);
  cairo_close_path(a.cr);
  setColour(a.cr, kWhite);
  cairo_fill(a.cr);
  strokeLine(a.cr, cx - w / 2, top + h * 0.85, cx + w / 2, top + h * 0.85, a.h * 0.03, blue);
  cairo_restore(a.cr);
  // Drawn after the restore because the star lies well inside the shield and needs no clip.
  fillStar(a.cr, cx, top + h * 0.13, a.h * 0.04, 0, hexColour(0xFFDD00));
}

void czechia(const FlagArea& a) {
  fillPolygon(a, {{0, 0}, {0.5, 0.5}, {0, 1}}, hexColour(0x11457E));
}

void liechtenstein(const FlagArea& a) {
  const Rgb gold = hexColour(0xFFD83D);
  const Rgb shade = darker(gold, 0.45);
  const double cx = a.x(0.24);
  const double cy = a.y(0.24);
  const double s = a.h * 0.13;
  // The crown: a domed cap on a band, a cross on top.
  cairo_new_path(a.cr);
  cairo_move_to(a.cr, cx - s, cy + s * 0.5);
  cairo_curve_to(a.cr, cx - s * 1.1, cy - s * 0.6, cx - s * 0.3, cy - s * 0.9, cx, cy - s * 0.8);
  cairo_curve_to(a.cr, cx + s * 0.3, cy - s * 0.9, cx + s * 1.1, cy - s * 0.6, cx + s,
                 cy + s * 0.5);
  cairo_close_path(a.cr);
  setColour(a.cr, gold);
  cairo_fill(a.cr);
  // Starts 0.1s above the dome's base so no gap shows between them; the darker line then marks the
  // seam.
  cairo_rectangle(a.cr, cx - s * 1.05, cy + s * 0.4, s * 2.1, s * 0.5);
  setColour(a.cr, gold);
  cairo_fill(a.cr);
  strokeLine(a.cr, cx - s, cy + s * 0.4, cx + s, cy + s * 0.4, s * 0.2, shade);
  strokeLine(a.cr, cx, cy - s * 0.8, cx, cy - s * 1.3, s * 0.28, gold);
  strokeLine(a.cr, cx - s * 0.22, cy - s * 1.1, cx + s * 0.22, cy - s * 1.1, s * 0.22, gold);
}

void unitedStates(const FlagArea& a) {
  fillAlternating(a, 13, hexColour(0xB22234), kWhite);
  const double cantonW = 0.4;
  const double cantonH = 7.0 / 13;
  cairo_rectangle(a.cr, 0, 0, a.x(cantonW), a.y(cantonH));
  setColour(a.cr, hexColour(0x3C3B6E));
  cairo_fill(a.cr);
  // The stars as a staggered grid of dots.
  const int rows = 5;
  const int columns = 6;
  const double stepX = a.x(cantonW) / columns;
  const double stepY = a.y(cantonH) / rows;
  for (int row = 0; row < rows; ++row) {
    // Odd rows have one dot fewer and start half a step further in, so their dots sit between
    // those above. Rows of 6, 5, 6, 5 and 6 give 28 dots, with even rows at 0.5 to 5.5 steps and
    // odd ones at 1 to 5.
    const int count = row % 2 == 0 ? columns : columns - 1;
    const double shift = row % 2 == 0 ? 0.5 : 1.0;
    for (int i = 0; i < count; ++i) {
      fillDisc(a.cr, (i + shift) * stepX, (row + 0.5) * stepY, a.h * 0.022, kWhite);
    }
  }
}

void canada(const FlagArea& a) {
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double s = a.h * 0.38;
  // The maple leaf's right half from the top point to the stem; the left mirrors it.
  const double half[][2] = {{0.00, -1.00}, {0.17, -0.68}, {0.32, -0.76}, {0.25, -0.25},
                            {0.52, -0.52}, {0.58, -0.36}, {0.92, -0.44}, {0.80, -0.08},
                            {0.96, 0.00},  {0.52, 0.38},  {0.58, 0.56},  {0.06, 0.50},
                            {0.06, 0.96}};
  const int count = sizeof(half) / sizeof(half[0]);
  cairo_new_path(a.cr);
  for (int i = 0; i < count; ++i) cairo_line_to(a.cr, cx + half[i][0] * s, cy + half[i][1] * s);
  // Walks back up with x negated and stops before index 0, since the top point lies on the axis
  // and is already in the path. The 13 listed points become an outline of 25.
  for (int i = count - 1; i > 0; --i) cairo_line_to(a.cr, cx - half[i][0] * s, cy + half[i][1] * s);
  cairo_close_path(a.cr);
  setColour(a.cr, hexColour(0xD80621));
  cairo_fill(a.cr);
}

void mexico(const FlagArea& a) {
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double s = a.h * 0.22;
  // A green wreath under a brown eagle on a cactus.
  cairo_new_path(a.cr);
  // Passes through the bottom from lower right to lower left, forming an open bowl under the
  // eagle.
  cairo_arc(a.cr, cx, cy - s * 0.1, s, M_PI * 0.15, M_PI * 0.85);
  cairo_set_line_width(a.cr, a.h * 0.05);
  setColour(a.cr, hexColour(0x006847));
  cairo_stroke(a.cr);
  fillDisc(a.cr, cx, cy + s * 0.2, s * 0.3, hexColour(0x5C8A3A));
  cairo_new_path(a.cr);
  cairo_move_to(a.cr, cx - s * 0.7, cy - s * 0.2);
  cairo_curve_to(a.cr, cx - s * 0.3, cy - s * 0.9, cx + s * 0.4, cy - s * 0.8, cx + s * 0.6,
                 cy - s * 0.1);
  cairo_line_to(a.cr, cx + s * 0.1, cy + s * 0.2);
  cairo_close_path(a.cr);
  setColour(a.cr, hexColour(0x8C5A2B));
  cairo_fill(a.cr);
  // The head overlaps the body in the same brown, so the two read as one shape.
  fillDisc(a.cr, cx - s * 0.35, cy - s * 0.55, s * 0.18, hexColour(0x8C5A2B));
}

void brazil(const FlagArea& a) {
  fillPolygon(a, {{0.085, 0.5}, {0.5, 0.12}, {0.915, 0.5}, {0.5, 0.88}}, hexColour(0xFFDF00));
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.25;
  fillDisc(a.cr, cx, cy, r, hexColour(0x002776));
  // The white band arcs across the globe, rising towards the fly.
  cairo_save(a.cr);
  cairo_new_path(a.cr);
  cairo_arc(a.cr, cx, cy, r, 0, 2 * M_PI);
  // Confines the band and the stars to the globe; the band's ends lie outside it and are cut along
  // its edge.
  cairo_clip(a.cr);
  cairo_new_path(a.cr);
  // Only a shallow piece of a much larger circle, centred below the globe, crosses it. The arc is
  // highest 0.5r to the hoist side of the centre, at 0.2r above it.
  cairo_arc(a.cr, cx - r * 0.5, cy + r * 2.2, r * 2.4, -M_PI * 0.75, -M_PI * 0.2);
  cairo_set_line_width(a.cr, r * 0.24);
  setColour(a.cr, kWhite);
  cairo_stroke(a.cr);
  // Offsets from the centre in units of the globe's radius, all of them below the band.
  const double stars[][2] = {{-0.4, 0.35}, {0.1, 0.5}, {0.35, 0.3}, {-0.1, 0.7}, {0.5, 0.55}};
  for (const auto& s : stars) fillDisc(a.cr, cx + s[0] * r, cy + s[1] * r, r * 0.07, kWhite);
  cairo_restore(a.cr);
}

void argentina(const FlagArea& a) {
  const Rgb gold = hexColour(0xF6B40E);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.1;
  // The rays' inner radius is 1.6 * 0.55 = 0.88r, which the disc of radius r covers, so only the
  // separate points stand out around it.
  starPath(a.cr, cx, cy, r * 1.6, 0, 16, 0.55);
  setColour(a.cr, gold);
  cairo_fill(a.cr);
  fillDisc(a.cr, cx, cy, r, gold);
  strokeRing(a.cr, cx, cy, r, a.h * 0.02, darker(gold, 0.3));
}

}  // namespace assetgen::flag::emblem
