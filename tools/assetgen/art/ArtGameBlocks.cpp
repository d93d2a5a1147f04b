// The blocks of the grid: eight candy colours, each with a pattern of its own, the grey
// three-hit block with its cracks and the fixed metal block with its glint frames.
#include <cmath>
#include <cstdio>

#include "src/game/StageFormat.h"
#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// The crack points in greyBlock are absolute positions inside this 42 by 18 box and do not scale
// with it.
constexpr int kBlockWidth = 42;
constexpr int kBlockHeight = 18;

// Strokes the path the caller has gathered. The patterns collect all their lines first and stroke
// once, because strokes made one by one would add up to brighter spots where translucent lines
// cross.
void strokeFace(cairo_t* cr, double width, double r, double g, double b, double alpha) {
  cairo_set_source_rgba(cr, r, g, b, alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

void diagonalStripes(cairo_t* cr, double w, double h, const Rgb&) {
  // The lines lean right by h + 2, so starting at 0 would leave the upper left corner bare. For a
  // height of 18 the first one starts at -18 and reaches the top at 2. The ends overshoot by 1 so
  // that their cut edges fall outside the face.
  for (double x = -h; x < w + h; x += 7) {
    cairo_move_to(cr, x, h + 1);
    cairo_line_to(cr, x + h + 2, -1);
  }
  strokeFace(cr, 2.2, 1, 1, 1, 0.2);
}

void dots(cairo_t* cr, double w, double h, const Rgb&) {
  for (int row = 0; row * 5.0 < h; ++row) {
    // Odd rows start 3 further right, half the spacing of 6, which staggers the dots.
    for (double x = 4 + (row % 2) * 3; x < w; x += 6) {
      // Without a new sub-path the arc would be joined to the previous dot by a straight edge, and
      // the fill would take in the area between them.
      cairo_new_sub_path(cr);
      cairo_arc(cr, x, 3.5 + row * 5.0, 1.2, 0, 2 * M_PI);
    }
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.32);
  cairo_fill(cr);
}

// Uses a darkened base colour where most of the other patterns use white, which would hardly show
// on the light yellow of this block.
void chevrons(cairo_t* cr, double w, double h, const Rgb& base) {
  for (double x = 2; x < w; x += 8) {
    cairo_move_to(cr, x, 3);
    cairo_line_to(cr, x + 4, h / 2);
    cairo_line_to(cr, x, h - 3);
  }
  const Rgb ink = darker(base, 0.45);
  strokeFace(cr, 1.6, ink.r, ink.g, ink.b, 0.35);
}

void crosses(cairo_t* cr, double w, double, const Rgb&) {
  // Two fixed rows at 5.5 and 12.5, whatever the height. The second is shifted by 5, half the
  // spacing of 10.
  for (int row = 0; row < 2; ++row) {
    for (double x = 6 + row * 5; x < w - 2; x += 10) {
      const double y = 5.5 + row * 7;
      cairo_move_to(cr, x - 2, y);
      cairo_line_to(cr, x + 2, y);
      cairo_move_to(cr, x, y - 2);
      cairo_line_to(cr, x, y + 2);
    }
  }
  strokeFace(cr, 1.3, 1, 1, 1, 0.4);
}

void waves(cairo_t* cr, double w, double h, const Rgb&) {
  for (double y = 5; y < h; y += 5) {
    cairo_move_to(cr, 0, y);
    // Steps of 1 are fine enough for a wave about 8.4 long, 2 pi / 0.75. The sine is 0 at x = 0,
    // so the curve starts exactly at the point moved to.
    for (double x = 0; x <= w; x += 1) cairo_line_to(cr, x, y + 1.2 * std::sin(x * 0.75));
  }
  strokeFace(cr, 1.1, 1, 1, 1, 0.3);
}

void rings(cairo_t* cr, double w, double h, const Rgb&) {
  // The limit is half the width and not half the height, so the outer rings leave the face at the
  // top and bottom and only their sides show. For a width of 42 the radii are 3, 7.5, 12 and 16.5.
  for (double r = 3; r < w / 2; r += 4.5) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, w / 2, h / 2, r, 0, 2 * M_PI);
  }
  strokeFace(cr, 1.2, 1, 1, 1, 0.22);
}

void diamonds(cairo_t* cr, double w, double h, const Rgb&) {
  // Each diamond is 7 wide at a spacing of 9, which leaves gaps of 2.
  for (double x = 3; x < w; x += 9) {
    const double y = h / 2;
    cairo_move_to(cr, x, y - 4);
    cairo_line_to(cr, x + 3.5, y);
    cairo_line_to(cr, x, y + 4);
    cairo_line_to(cr, x - 3.5, y);
    cairo_close_path(cr);
  }
  strokeFace(cr, 1.2, 1, 1, 1, 0.32);
}

void checks(cairo_t* cr, double w, double h, const Rgb&) {
  constexpr double kCell = 3;
  for (int i = 0; i * kCell < w; ++i) {
    for (int j = 0; j * kCell < h; ++j) {
      if ((i + j) % 2) cairo_rectangle(cr, i * kCell, j * kCell, kCell, kCell);
    }
  }
  cairo_set_source_rgba(cr, 1, 1, 1, 0.14);
  cairo_fill(cr);
}

void speckles(cairo_t* cr, double w, double h, const Rgb& base) {
  // The generator is seeded afresh on each call, so every damage look of the grey block carries
  // the same speckles and only the cracks change between them.
  GameRng rng(77);
  const Rgb dark = darker(base, 0.35);
  for (int i = 0; i < 26; ++i) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, rng.uniform(2, w - 2), rng.uniform(2, h - 2), rng.uniform(0.4, 0.9), 0, 2 * M_PI);
  }
  setColour(cr, dark, 0.45);
  cairo_fill(cr);
}

// A row of the table below: the output file, the face colour and the function that draws the
// pattern on it.
struct CandyBlock {
  const char* name;
  Rgb colour;
  FacePattern pattern;
};

// Hue and lightness both differ, and the pattern tells them apart without colour.
const CandyBlock kCandyBlocks[] = {
    {"game/block_blue.png", {0.20, 0.38, 0.88}, rings},
    {"game/block_green.png", {0.27, 0.76, 0.30}, crosses},
    {"game/block_orange.png", {1.00, 0.55, 0.16}, dots},
    {"game/block_pink.png", {1.00, 0.50, 0.76}, checks},
    {"game/block_purple.png", {0.52, 0.30, 0.84}, diamonds},
    {"game/block_red.png", {0.88, 0.20, 0.20}, diagonalStripes},
    {"game/block_sky.png", {0.38, 0.82, 0.97}, waves},
    {"game/block_yellow.png", {1.00, 0.86, 0.22}, chevrons},
};

constexpr Rgb kStone{0.64, 0.66, 0.72};

// A crack is a dark line with a lit lower lip, as if the edge were chipped.
void crack(cairo_t* cr, const double (*points)[2], int count) {
  // The light line goes first and 0.8 lower, and the dark one is then drawn over it, so that only
  // a thin bright edge shows beneath the crack.
  for (int pass = 0; pass < 2; ++pass) {
    const double dy = pass == 0 ? 0.8 : 0;
    cairo_move_to(cr, points[0][0], points[0][1] + dy);
    // The array's length is lost in the pointer, so count has to match the points passed in. A
    // larger number would read past the end.
    for (int i = 1; i < count; ++i) cairo_line_to(cr, points[i][0], points[i][1] + dy);
    if (pass == 0) {
      cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
      cairo_set_line_width(cr, 1);
    } else {
      setColour(cr, palette::kInk, 0.85);
      cairo_set_line_width(cr, 1.2);
    }
    // Sharp joins keep the corners of the zigzag pointed.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
}

// Damage adds up: look 2 draws the cracks of look 1 and then its own, so a block seems to crack
// further with each hit.
void greyBlock(cairo_t* cr, int damage) {
  candyBlock(cr, kBlockWidth, kBlockHeight, kStone, speckles);
  if (damage >= 1) {
    const double first[][2] = {{17, 1}, {19, 5}, {16.5, 8}, {20, 11}, {18, 14}};
    crack(cr, first, 5);
    // Starts at (16.5, 8), the third point of the first crack, so the two join. The short third
    // crack below meets the second at (31, 6) in the same way.
    const double branch[][2] = {{16.5, 8}, {12, 9.5}, {9, 8}};
    crack(cr, branch, 3);
  }
  if (damage >= 2) {
    const double second[][2] = {{41, 5}, {35, 7}, {31, 6}, {27, 10}, {28, 13.5}, {24, 17}};
    crack(cr, second, 6);
    const double third[][2] = {{31, 6}, {29, 2.5}};
    crack(cr, third, 2);
    const double fourth[][2] = {{1, 13}, {5, 12}, {7, 15}, {10, 17}};
    crack(cr, fourth, 4);
    // A chip knocked out of the top-right corner.
    cairo_move_to(cr, 34, 1);
    // The chip's outer edges run along the block's top and right sides, and the last two points
    // form the jagged inner edge. It is drawn after the cracks so that it lies over them.
    cairo_line_to(cr, 41, 1);
    cairo_line_to(cr, 41, 4);
    cairo_line_to(cr, 38, 4.5);
    cairo_line_to(cr, 36.5, 2.5);
    cairo_close_path(cr);
    setColour(cr, darker(kStone, 0.55));
    cairo_fill_preserve(cr);
    setColour(cr, palette::kInk, 0.8);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
  }
}

constexpr Rgb kMetal{0.22, 0.24, 0.30};

void rivet(cairo_t* cr, double x, double y) { glossyBall(cr, x, y, 1.7, {0.55, 0.58, 0.66}, 0.8); }

// glint in 0..1 places a bright diagonal band across the plate; below 0 there is none.
void metalBlock(cairo_t* cr, double glint) {
  const double w = kBlockWidth;
  const double h = kBlockHeight;
  // The inset of 1 leaves room for the outer half of the 1.5 wide outline stroked along the same
  // shape at the end.
  roundedRectPath(cr, 1, 1, w - 2, h - 2, 4);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, 1, 0, h - 1);
  cairo_pattern_add_color_stop_rgb(body, 0, 0.42, 0.45, 0.53);
  cairo_pattern_add_color_stop_rgb(body, 0.45, kMetal.r, kMetal.g, kMetal.b);
  cairo_pattern_add_color_stop_rgb(body, 1, 0.12, 0.13, 0.17);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  cairo_save(cr);
  // Uses the plate's path, kept by the fill above, as the clip for grain, panel and glint.
  // Clipping also clears the path, so the grain starts with an empty one.
  cairo_clip(cr);
  // Brushed grain.
  GameRng rng(19);
  // The generator has the same seed on every call, so the grain is identical in all frames and
  // only the glint appears to move.
  for (double y = 3.5; y < h - 2; y += 1.5) {
    cairo_move_to(cr, rng.uniform(1, 8), y);
    cairo_line_to(cr, w - rng.uniform(1, 8), y);
    cairo_set_source_rgba(cr, 1, 1, 1, rng.uniform(0.02, 0.07));
    cairo_set_line_width(cr, 0.6);
    cairo_stroke(cr);
  }
  // A recessed middle panel between the rivets.
  roundedRectPath(cr, 7.5, 4.5, w - 15, h - 9, 1.5);
  cairo_set_source_rgba(cr, 0, 0, 0, 0.28);
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.12);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // A lighter line along the panel's lower edge, at 18 - 4.5 = 13.5, catches the light and makes
  // the panel look sunken.
  cairo_move_to(cr, 8, h - 4.5);
  cairo_line_to(cr, w - 8, h - 4.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
  cairo_stroke(cr);
  if (glint >= 0) {
    // Starts 8 left of the plate and ends 8 right of it. For a width of 42, glint 0.2 gives -8 +
    // 0.2 * 58 = 3.6 and glint 0.86 gives 41.88.
    const double cx = -8 + glint * (w + 16);
    cairo_move_to(cr, cx - 3, h);
    cairo_line_to(cr, cx + 5, 0);
    cairo_line_to(cr, cx + 11, 0);
    cairo_line_to(cr, cx + 3, h);
    cairo_close_path(cr);
    // The gradient spans the slanted band's full extent, 14 from its lower left to its upper right
    // corner, and is clear at both ends, so the glint has no hard edge.
    cairo_pattern_t* band = cairo_pattern_create_linear(cx - 3, 0, cx + 11, 0);
    cairo_pattern_add_color_stop_rgba(band, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 1, 1, 1, 0.75);
    cairo_pattern_add_color_stop_rgba(band, 1, 1, 1, 1, 0);
    cairo_set_source(cr, band);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
  }
  // Ends the clip before the outline is drawn; otherwise its outer half would be cut off.
  cairo_restore(cr);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, 3, 2.25);
  cairo_line_to(cr, w - 3, 2.25);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
  cairo_stroke(cr);
  // The rivets come after the glint, so the bright band passes beneath them.
  for (const double x : {4.5, w - 4.5}) {
    for (const double y : {4.5, h - 4.5}) rivet(cr, x, y);
  }
  roundedRectPath(cr, 1, 1, w - 2, h - 2, 4);
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

}  // namespace

void generateBlockArt(AssetWriter& out) {
  for (const CandyBlock& block : kCandyBlocks) {
    out.image(block.name, kBlockWidth, kBlockHeight, [&block](cairo_t* cr, int w, int h) {
      candyBlock(cr, w, h, block.colour, block.pattern);
    });
  }
  // One look for every hit the grey block can take before it breaks.
  for (int damage = 0; damage < selvo::stagefile::kGreyHitPoints; ++damage) {
    // greyBlock tells damage 0, 1 and 2 apart. If kGreyHitPoints were above 3, the further images
    // would repeat look 2.
    char name[32];
    std::snprintf(name, sizeof name, "game/block_gray%03d.png", damage);
    out.image(name, kBlockWidth, kBlockHeight,
              [damage](cairo_t* cr, int, int) { greyBlock(cr, damage); });
  }
  // Frame 0 is the resting look; the hit plays 1..4, a glint running left to right.
  for (int frame = 0; frame < 5; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "game/block_black%02d.png", frame);
    // Frames 1 to 4 give 0.2, 0.42, 0.64 and 0.86, so the glint moves by equal steps. The -1 of
    // frame 0 makes metalBlock leave it out.
    const double glint = frame == 0 ? -1 : 0.2 + (frame - 1) * 0.22;
    out.image(name, kBlockWidth, kBlockHeight,
              [glint](cairo_t* cr, int, int) { metalBlock(cr, glint); });
  }
}

}  // namespace assetgen::gameart
