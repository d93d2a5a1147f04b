/*
 * Draws one flag's emblem per function by layering cairo paths and shared shape helpers, later
 * shapes over earlier ones. Positions are fractions turned into pixels by a.x and a.y, except for
 * fillPolygon and fillBox, which take the fractions themselves; pixel values are therefore divided
 * by a.w or a.h before they go there. A star rotation of 0 points a tip upwards and positive
 * angles turn clockwise. Colour, line width, cap and join set outside a save and restore pair
 * remain on the context for whatever is drawn next.
 */
#include <cmath>

#include "tools/assetgen/flags/FlagEmblems.h"

namespace assetgen::flag::emblem {

namespace {

using flagColour::kBlack;
using flagColour::kWhite;

// A trigram of the Korean flag: three bars across the diagonal, each whole or broken.
void trigram(cairo_t* cr, double cx, double cy, double angle, double size, const bool whole[3]) {
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_rotate(cr, angle);
  const double bar = size * 0.2;
  const double gap = size * 0.2;
  setColour(cr, kBlack);
  for (int i = 0; i < 3; ++i) {
    // Bars are 0.2 of the size with gaps of 0.2, so their tops fall at -0.5, -0.1 and 0.3 and the
    // stack fills a square of side size.
    const double y = (i - 1) * (bar + gap) - bar / 2;
    if (whole[i]) {
      cairo_rectangle(cr, -size / 2, y, size, bar);
    } else {
      // Two pieces of 0.4 leave a break of 0.2 in the middle, keeping the full length of a whole
      // bar.
      cairo_rectangle(cr, -size / 2, y, size * 0.4, bar);
      cairo_rectangle(cr, size * 0.1, y, size * 0.4, bar);
    }
  }
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace

void china(const FlagArea& a) {
  const Rgb yellow = hexColour(0xFFFF00);
  // The layout grid is 30 units wide and 20 high; a unit is square only when the area is 3:2.
  const double unit = a.h / 20;
  const double bigX = a.x(5.0 / 30);
  const double bigY = 5 * unit;
  fillStar(a.cr, bigX, bigY, 3 * unit, 0, yellow);
  const double smalls[4][2] = {{10, 2}, {12, 4}, {12, 7}, {10, 9}};
  for (const auto& s : smalls) {
    const double x = a.x(s[0] / 30);
    const double y = s[1] * unit;
    // Each small star points one tip at the large one.
    const double towards = std::atan2(bigY - y, bigX - x) + M_PI / 2;
    fillStar(a.cr, x, y, 1.1 * unit, towards, yellow);
  }
}

void taiwan(const FlagArea& a) {
  const Rgb blue = hexColour(0x000095);
  fillBox(a, 0, 0, 0.5, 0.5, blue);
  const double cx = a.x(0.25);
  const double cy = a.y(0.25);
  const double r = a.h * 0.19;
  starPath(a.cr, cx, cy, r, 0, 12, 0.6);
  setColour(a.cr, kWhite);
  cairo_fill(a.cr);
  // The blue disc stays inside the rays' inner radius of 0.6r, and the white one on top leaves a
  // blue ring 0.1r wide.
  fillDisc(a.cr, cx, cy, r * 0.55, blue);
  fillDisc(a.cr, cx, cy, r * 0.45, kWhite);
}

void hongKong(const FlagArea& a) {
  const Rgb red = hexColour(0xDE2910);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.36;
  for (int i = 0; i < 5; ++i) {
    // Saved for each petal so the turns of 72 degrees start from the same frame instead of adding
    // up. The restore also drops the colour, which is why it is set inside the loop.
    cairo_save(a.cr);
    cairo_translate(a.cr, cx, cy);
    cairo_rotate(a.cr, i * 2 * M_PI / 5);
    // A petal curls from the centre out to one side, like the bauhinia's.
    cairo_new_path(a.cr);
    cairo_move_to(a.cr, 0, 0);
    cairo_curve_to(a.cr, -r * 0.55, -r * 0.25, -r * 0.6, -r * 0.95, -r * 0.05, -r);
    cairo_curve_to(a.cr, r * 0.35, -r * 0.85, r * 0.35, -r * 0.35, 0, 0);
    setColour(a.cr, kWhite);
    cairo_fill(a.cr);
    strokeLine(a.cr, 0, -r * 0.15, -r * 0.1, -r * 0.7, r * 0.07, red);
    // Drawn in the petal's own frame, so the star turns with it.
    fillStar(a.cr, -r * 0.1, -r * 0.62, r * 0.13, 0, red);
    cairo_restore(a.cr);
  }
}

void japan(const FlagArea& a) {
  fillDisc(a.cr, a.x(0.5), a.y(0.5), a.h * 0.3, hexColour(0xBC002D));
}

void korea(const FlagArea& a) {
  const Rgb red = hexColour(0xCD2E3A);
  const Rgb blue = hexColour(0x0047A0);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.25;
  // The angle of the area's own diagonal, about 33.7 degrees at 3:2; both the disc and the
  // trigrams follow it, so they stay aligned at other proportions.
  const double diagonal = std::atan2(a.h, a.w);
  cairo_save(a.cr);
  cairo_translate(a.cr, cx, cy);
  cairo_rotate(a.cr, diagonal);
  fillDisc(a.cr, 0, 0, r, blue);
  cairo_new_path(a.cr);
  // From pi to 2 pi the arc passes over the top, so this paints the upper half red and leaves the
  // lower half blue.
  cairo_arc(a.cr, 0, 0, r, M_PI, 2 * M_PI);
  setColour(a.cr, red);
  cairo_fill(a.cr);
  // The red swells down on the hoist side, the blue up on the fly side.
  fillDisc(a.cr, -r / 2, 0, r / 2, red);
  // The two half-size discs bend the straight dividing line into an S. They must come after both
  // halves, as each one covers part of the other colour.
  fillDisc(a.cr, r / 2, 0, r / 2, blue);
  cairo_restore(a.cr);
  const bool geon[3] = {true, true, true};
  const bool gam[3] = {false, true, false};
  const bool ri[3] = {true, false, true};
  const bool gon[3] = {false, false, false};
  // The trigram centres lie 0.45h from the middle and reach 0.14h inwards, ending 0.31h out, clear
  // of the disc's 0.25h.
  const double reach = r * 1.8;
  const double size = a.h * 0.28;
  const double dx = reach * std::cos(diagonal);
  const double dy = reach * std::sin(diagonal);
  // The quarter turn lays the bars across the diagonal, and the second pair uses the mirrored
  // angle. Each pattern reads the same from both ends, so it makes no difference which bar is
  // nearest the centre.
  trigram(a.cr, cx - dx, cy - dy, diagonal + M_PI / 2, size, geon);
  trigram(a.cr, cx + dx, cy + dy, diagonal + M_PI / 2, size, gon);
  trigram(a.cr, cx + dx, cy - dy, -diagonal + M_PI / 2, size, gam);
  trigram(a.cr, cx - dx, cy + dy, -diagonal + M_PI / 2, size, ri);
}

void vietnam(const FlagArea& a) {
  // The centre sits a little low because an upright star reaches r above it but only about 0.81r
  // below.
  fillStar(a.cr, a.x(0.5), a.y(0.52), a.h * 0.32, 0, hexColour(0xFFFF00));
}

void india(const FlagArea& a) {
  const Rgb navy = hexColour(0x000080);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.145;
  strokeRing(a.cr, cx, cy, r, r * 0.2, navy);
  setColour(a.cr, navy);
  cairo_set_line_width(a.cr, r * 0.09);
  for (int i = 0; i < 24; ++i) {
    const double angle = i * M_PI / 12;
    // Each move_to starts a separate line, so one stroke draws all 24 spokes, 15 degrees apart.
    cairo_move_to(a.cr, cx, cy);
    cairo_line_to(a.cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
  }
  cairo_stroke(a.cr);
  fillDisc(a.cr, cx, cy, r * 0.22, navy);
}

void bangladesh(const FlagArea& a) {
  // The radius is a fifth of the width, not a share of the height, and the centre is shifted
  // towards the hoist.
  fillDisc(a.cr, a.x(0.45), a.y(0.5), a.w * 0.2, hexColour(0xF42A41));
}

void pakistan(const FlagArea& a) {
  // 0.625 is halfway between 0.25 and 1, the middle of the field beside a hoist stripe a quarter
  // of the width.
  const double cx = a.x(0.625);
  const double cy = a.y(0.5);
  const double r = a.h * 0.3;
  const double tilt = -M_PI / 4;
  // Cutter and star are moved along the same tilted line, so the horns open towards the upper fly
  // corner with the star between them.
  fillCrescent(a.cr, cx, cy, r, cx + r * 0.3 * std::cos(tilt), cy + r * 0.3 * std::sin(tilt),
               r * 0.85, kWhite);
  fillStar(a.cr, cx + r * 0.55 * std::cos(tilt), cy + r * 0.55 * std::sin(tilt), r * 0.3, 0.3,
           kWhite);
}

// With radius 0.45h and centre 0.55h the top tip is at 0.10 and the lower tips near 0.91, so the
// margins are almost equal.
void myanmar(const FlagArea& a) { fillStar(a.cr, a.x(0.5), a.y(0.55), a.h * 0.45, 0, kWhite); }

void malaysia(const FlagArea& a) {
  fillAlternating(a, 14, hexColour(0xCC0001), kWhite);
  const Rgb yellow = hexColour(0xFFCC00);
  // The canton ends on a stripe boundary, eight of the fourteen stripes down; the crescent and
  // star are centred at half that height.
  fillBox(a, 0, 0, 0.5, 8.0 / 14, hexColour(0x010066));
  const double cy = a.y(4.0 / 14);
  const double r = a.h * 0.2;
  const double cx = a.x(0.16);
  fillCrescent(a.cr, cx, cy, r, cx + r * 0.28, cy, r * 0.82, yellow);
  starPath(a.cr, a.x(0.33), cy, r * 0.75, 0, 14, 0.45);
  setColour(a.cr, yellow);
  cairo_fill(a.cr);
}

void philippines(const FlagArea& a) {
  const Rgb gold = hexColour(0xFCD116);
  const double apex = 0.5;
  fillPolygon(a, {{0, 0}, {apex, 0.5}, {0, 1}}, kWhite);
  const double sx = a.x(apex * 0.36);
  const double sy = a.y(0.5);
  const double r = a.h * 0.1;
  setColour(a.cr, gold);
  cairo_set_line_width(a.cr, r * 0.3);
  for (int i = 0; i < 8; ++i) {
    const double angle = i * M_PI / 4;
    cairo_move_to(a.cr, sx + r * std::cos(angle), sy + r * std::sin(angle));
    // Rays run from the disc's edge at r out to 1.9r; the disc is filled afterwards and covers
    // their inner ends.
    cairo_line_to(a.cr, sx + r * 1.9 * std::cos(angle), sy + r * 1.9 * std::sin(angle));
  }
  cairo_stroke(a.cr);
  fillDisc(a.cr, sx, sy, r, gold);
  const double starR = a.h * 0.07;
  fillStar(a.cr, a.x(0.06), a.y(0.11), starR, 0, gold);
  fillStar(a.cr, a.x(0.06), a.y(0.89), starR, 0, gold);
  // A quarter turn points this star's upper tip at the fly.
  fillStar(a.cr, a.x(apex - 0.08), a.y(0.5), starR, M_PI / 2, gold);
}

void uzbekistan(const FlagArea& a) {
  const Rgb red = hexColour(0xCE1126);
  // Half a pixel either side of the boundary gives a line one pixel high at any flag size.
  fillBox(a, 0, 1.0 / 3 - 0.5 / a.h, 1, 1.0 / 3 + 0.5 / a.h, red);
  fillBox(a, 0, 2.0 / 3 - 0.5 / a.h, 1, 2.0 / 3 + 0.5 / a.h, red);
  const double cy = a.y(0.16);
  const double r = a.h * 0.12;
  const double cx = a.x(0.15);
  fillCrescent(a.cr, cx, cy, r, cx + r * 0.35, cy, r * 0.85, kWhite);
  // Twelve stars, as dots at this size, in rows of three, four and five, flush to the fly side.
  const int rows[3] = {3, 4, 5};
  const double step = a.h * 0.085;
  for (int row = 0; row < 3; ++row) {
    for (int i = 0; i < rows[row]; ++i) {
      // Counted leftwards from a fixed right edge, so the rows of different lengths line up there.
      const double x = a.x(0.42) - i * step;
      fillDisc(a.cr, x, a.y(0.055) + row * step, step * 0.3, kWhite);
    }
  }
}

void afghanistan(const FlagArea& a) {
  const double cx = a.x(0.5);
  const double cy = a.y(0.52);
  const double r = a.h * 0.28;
  // A wreath open at the top around a mosque with its two minarets, all in white.
  cairo_new_path(a.cr);
  cairo_arc(a.cr, cx, cy, r, -M_PI * 0.2, M_PI * 1.2);
  cairo_set_line_width(a.cr, r * 0.16);
  setColour(a.cr, kWhite);
  cairo_stroke(a.cr);
  const double s = r * 0.5;
  cairo_rectangle(a.cr, cx - s, cy - s * 0.2, 2 * s, s * 0.9);
  cairo_fill(a.cr);
  // Only the upper half of this disc shows as a dome; its centre lies on the block's top edge and
  // the rest merges with the white block.
  fillDisc(a.cr, cx, cy - s * 0.2, s * 0.55, kWhite);
  strokeLine(a.cr, cx - s * 1.05, cy + s * 0.7, cx - s * 1.05, cy - s * 0.9, s * 0.22, kWhite);
  strokeLine(a.cr, cx + s * 1.05, cy + s * 0.7, cx + s * 1.05, cy - s * 0.9, s * 0.22, kWhite);
  // The vertical bounds are pixel positions derived from s, so they are divided by the height for
  // fillBox.
  fillBox(a, 0.5 - 0.012, (cy + s * 0.15) / a.h, 0.5 + 0.012, (cy + s * 0.7) / a.h,
          hexColour(0xD32011));
}

void iran(const FlagArea& a) {
  const Rgb red = hexColour(0xDA0000);
  const double cx = a.x(0.5);
  const double cy = a.y(0.5);
  const double r = a.h * 0.12;
  // The emblem: a sword between two pairs of curving blades.
  cairo_set_line_cap(a.cr, CAIRO_LINE_CAP_ROUND);
  strokeLine(a.cr, cx, cy - r, cx, cy + r, r * 0.28, red);
  setColour(a.cr, red);
  cairo_set_line_width(a.cr, r * 0.22);
  for (int side = -1; side <= 1; side += 2) {
    cairo_new_path(a.cr);
    // Each arc is centred 0.25r across the axis from the side it bulges to, reaching 0.6r out with
    // its ends close to the sword. cairo_arc runs towards growing angles, so each side needs its
    // own start and end.
    cairo_arc(a.cr, cx - side * r * 0.25, cy, r * 0.85, side > 0 ? -M_PI * 0.4 : M_PI * 0.6,
              side > 0 ? M_PI * 0.4 : M_PI * 1.4);
    cairo_stroke(a.cr);
  }
  // The repeated script along the inner edges of the green and red bands.
  const double dotW = a.w / 22;
  for (int i = 0; i < 11; ++i) {
    // Marks and gaps are both 1/22 of the width; the half step at the start leaves equal margins,
    // with the last mark ending at 21.5/22.
    const double x = (2 * i + 0.5) / 22;
    fillBox(a, x, 1.0 / 3 - 1.0 / a.h, x + dotW / a.w, 1.0 / 3, kWhite);
    fillBox(a, x, 2.0 / 3, x + dotW / a.w, 2.0 / 3 + 1.0 / a.h, kWhite);
  }
}

void iraq(const FlagArea& a) {
  const Rgb green = hexColour(0x007A3D);
  const double base = a.y(0.6);
  const double stroke = a.h * 0.05;
  // The takbir: a joined line of script, its tall letters rising from it.
  cairo_set_line_cap(a.cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(a.cr, CAIRO_LINE_JOIN_ROUND);
  setColour(a.cr, green);
  cairo_set_line_width(a.cr, stroke);
  cairo_new_path(a.cr);
  // a.y(0.04) serves here as a length, which holds only while a.y scales from zero without an
  // offset.
  cairo_move_to(a.cr, a.x(0.3), base - a.y(0.04));
  cairo_curve_to(a.cr, a.x(0.34), base + a.y(0.04), a.x(0.4), base, a.x(0.44), base);
  cairo_line_to(a.cr, a.x(0.58), base);
  cairo_curve_to(a.cr, a.x(0.64), base, a.x(0.68), base + a.y(0.02), a.x(0.7), base - a.y(0.06));
  cairo_stroke(a.cr);
  const double tall[4] = {0.4, 0.45, 0.5, 0.62};
  for (double x : tall) strokeLine(a.cr, a.x(x), base, a.x(x), base - a.y(0.2), stroke, green);
  cairo_new_path(a.cr);
  cairo_arc(a.cr, a.x(0.555), base - a.y(0.06), a.h * 0.04, 0, 2 * M_PI);
  // Relies on the width and colour already in use; the tall letters are drawn with the same two
  // values.
  cairo_stroke(a.cr);
  fillDisc(a.cr, a.x(0.34), base - a.y(0.13), a.h * 0.03, green);
}

void saudiArabia(const FlagArea& a) {
  cairo_set_line_cap(a.cr, CAIRO_LINE_CAP_ROUND);
  setColour(a.cr, kWhite);
  cairo_set_line_width(a.cr, a.h * 0.055);
  // The shahada as a flowing line of script with its upright letters.
  cairo_new_path(a.cr);
  for (int i = 0; i <= 24; ++i) {
    const double t = i / 24.0;
    const double x = a.x(0.2 + 0.6 * t);
    // Three full waves, each built from eight straight segments, swinging 0.05h around the line at
    // 0.42h.
    const double y = a.y(0.42 + 0.05 * std::sin(t * M_PI * 6));
    cairo_line_to(a.cr, x, y);
  }
  cairo_stroke(a.cr);
  for (int i = 0; i < 6; ++i) {
    const double x = a.x(0.24 + i * 0.105);
    // Odd letters stop at 0.28 and even ones at 0.22, so their heights alternate.
    strokeLine(a.cr, x, a.y(0.42), x, a.y(0.22 + (i % 2) * 0.06), a.h * 0.05, kWhite);
  }
  cairo_set_line_cap(a.cr, CAIRO_LINE_CAP_BUTT);
  // The sword, its point to the hoist and its hilt at the fly.
  strokeLine(a.cr, a.x(0.2), a.y(0.72), a.x(0.76), a.y(0.72), a.h * 0.06, kWhite);
  strokeLine(a.cr, a.x(0.72), a.y(0.64), a.x(0.72), a.y(0.8), a.h * 0.06, kWhite);
  strokeLine(a.cr, a.x(0.72), a.y(0.72), a.x(0.8), a.y(0.72), a.h * 0.09, kWhite);
}

void turkey(const FlagArea& a) {
  // Every measure, horizontal ones included, is taken from the height, so the emblem keeps its
  // shape and its distance from the hoist when the width changes.
  const double g = a.h;
  const double cx = g * 0.5;
  const double cy = g * 0.5;
  fillCrescent(a.cr, cx, cy, g * 0.25, cx + g * 0.0625, cy, g * 0.2, kWhite);
  fillStar(a.cr, g * 0.9, cy, g * 0.14, -M_PI / 2, kWhite);
}

void cyprus(const FlagArea& a) {
  const Rgb copper = hexColour(0xD57800);
  const Rgb olive = hexColour(0x4E5B31);
  fillPolygon(a,
              {{0.22, 0.42},
               {0.36, 0.36},
               {0.52, 0.30},
               {0.70, 0.22},
               {0.80, 0.20},
               {0.68, 0.30},
               {0.66, 0.40},
               {0.55, 0.50},
               {0.40, 0.54},
               {0.30, 0.50}},
              copper);
  setColour(a.cr, olive);
  cairo_set_line_width(a.cr, a.h * 0.05);
  for (int side = -1; side <= 1; side += 2) {
    // side mirrors the branch about the middle. Colour and width are set once before the loop, and
    // the leaves use the same colour.
    cairo_new_path(a.cr);
    cairo_move_to(a.cr, a.x(0.5 + side * 0.03), a.y(0.78));
    cairo_curve_to(a.cr, a.x(0.5 + side * 0.12), a.y(0.78), a.x(0.5 + side * 0.2), a.y(0.72),
                   a.x(0.5 + side * 0.24), a.y(0.64));
    cairo_stroke(a.cr);
    for (int leaf = 0; leaf < 3; ++leaf) {
      const double t = 0.08 + leaf * 0.06;
      fillDisc(a.cr, a.x(0.5 + side * t), a.y(0.73 - leaf * 0.02), a.h * 0.035, olive);
    }
  }
}

}  // namespace assetgen::flag::emblem
