// The small drawing vocabulary of the country flags: a flag area measured in pixels,
// bands of colour, crosses, stars, discs and crescents. Positions are given as fractions
// of the flag's width and height so one drawing fits any size of flag.
#pragma once

#include <cairo.h>

#include <initializer_list>
#include <vector>

#include "tools/assetgen/common/Paint.h"

namespace assetgen::flag {

constexpr Rgb hexColour(unsigned value) {
  return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0};
}

namespace flagColour {
constexpr Rgb kWhite{1, 1, 1};
constexpr Rgb kBlack{0, 0, 0};
}  // namespace flagColour

struct FlagArea {
  cairo_t* cr;
  double w;
  double h;
  double x(double fraction) const { return fraction * w; }
  double y(double fraction) const { return fraction * h; }
};

struct FlagPoint {
  double x, y;  // fractions of the flag's width and height
};

enum class Stripes { HORIZONTAL, VERTICAL };

struct Band {
  Rgb colour;
  double weight;
};

// A rectangle in fractions of the flag, its edges on whole pixels so stripes stay crisp.
void fillBox(const FlagArea& a, double x0, double y0, double x1, double y1, const Rgb& colour);
// Bands across the whole flag, their sizes in proportion to their weights.
void fillBands(const FlagArea& a, Stripes direction, const std::vector<Band>& bands);
// Equal bands alternating between two colours, the first on top.
void fillAlternating(const FlagArea& a, int count, const Rgb& first, const Rgb& second);
void fillPolygon(const FlagArea& a, std::initializer_list<FlagPoint> points, const Rgb& colour);
// A cross of bars centred on (cx, cy); widths are fractions of the height.
void fillCross(const FlagArea& a, double cx, double cy, double width, const Rgb& colour);

// Shapes measured in pixels.
void starPath(cairo_t* cr, double cx, double cy, double radius, double rotation, int points = 5,
              double innerRatio = 0.382);
void fillStar(cairo_t* cr, double cx, double cy, double radius, double rotation, const Rgb& colour);
void fillDisc(cairo_t* cr, double cx, double cy, double radius, const Rgb& colour);
void strokeRing(cairo_t* cr, double cx, double cy, double radius, double width, const Rgb& colour);
// A disc with a second disc bitten out of it, whatever lies beneath showing through.
void fillCrescent(cairo_t* cr, double cx, double cy, double radius, double biteX, double biteY,
                  double biteRadius, const Rgb& colour);
void strokeLine(cairo_t* cr, double x0, double y0, double x1, double y1, double width,
                const Rgb& colour);

}  // namespace assetgen::flag
