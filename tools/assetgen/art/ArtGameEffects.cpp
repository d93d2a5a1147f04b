// The burst a breaking block leaves: eight frames of a flash, a widening ring, sparks
// and chips flying out and fading.
#include <cmath>
#include <cstdio>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

// burstFrame divides by kFrames - 1, so this must be at least 2.
constexpr int kFrames = 8;
constexpr int kSize = 80;
constexpr int kSparks = 9;
constexpr int kChips = 7;

// Maps 0..1 onto itself, fast at first and slowing to a stop: 0.5 gives 0.75. The ring, chips and
// sparks all move by it and so spread together.
double easeOut(double t) { return 1 - (1 - t) * (1 - t); }

void sparkle(cairo_t* cr, double x, double y, double size, double alpha) {
  cairo_new_path(cr);
  starPath(cr, x, y, size, size * 0.28, 4);
  cairo_set_source_rgba(cr, 1, 0.97, 0.85, alpha);
  cairo_fill(cr);
  cairo_arc(cr, x, y, size * 0.3, 0, 2 * M_PI);
  cairo_set_source_rgba(cr, 1, 1, 1, alpha);
  cairo_fill(cr);
}

// Every part is computed from t, which is 0 in the first frame and 1 in the last, and from random
// numbers that repeat in each frame.
void burstFrame(cairo_t* cr, int frame) {
  const double c = kSize / 2.0;
  const double t = frame / static_cast<double>(kFrames - 1);
  const double fade = 1 - t;
  // The white flash at the start.
  if (frame < 2) {
    // Frame 0 has a radius of 12 and a centre opacity of 0.95, frame 1 has 20 and 0.55. From frame
    // 2 on there is no flash.
    const double r = 12 + frame * 8;
    cairo_pattern_t* flash = cairo_pattern_create_radial(c, c, 0, c, c, r);
    cairo_pattern_add_color_stop_rgba(flash, 0, 1, 1, 0.9, 0.95 - frame * 0.4);
    cairo_pattern_add_color_stop_rgba(flash, 0.5, 1, 0.85, 0.4, 0.6 - frame * 0.3);
    cairo_pattern_add_color_stop_rgba(flash, 1, 1, 0.78, 0.2, 0);
    cairo_set_source(cr, flash);
    cairo_arc(cr, c, c, r, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(flash);
  }
  // The ring, widening and thinning.
  const double ring = 8 + 28 * easeOut(t);
  // The radius grows from 8 to 36, inside the half size of 40. The path is built twice because the
  // stroke clears it; the narrower cream line lies on the gold one.
  cairo_arc(cr, c, c, ring, 0, 2 * M_PI);
  setColour(cr, palette::kGold, 0.8 * fade);
  cairo_set_line_width(cr, 1 + 4 * fade);
  cairo_stroke(cr);
  cairo_arc(cr, c, c, ring, 0, 2 * M_PI);
  setColour(cr, palette::kCream, 0.9 * fade);
  cairo_set_line_width(cr, 0.5 + 1.5 * fade);
  cairo_stroke(cr);
  // Chips of candy shell tumbling outwards.
  GameRng rng(4242);
  // The seed is fixed and each chip draws the same count of numbers in each frame, so a chip keeps
  // its direction, distance and spin throughout. A draw that depended on the frame would make the
  // chips jump about.
  for (int i = 0; i < kChips; ++i) {
    const double angle = (i + rng.uniform(0, 0.6)) * 2 * M_PI / kChips;
    const double reach = 8 + rng.uniform(14, 26) * easeOut(t);
    const double spin = rng.uniform(-2, 2) * t * 3;
    const double size = rng.uniform(3, 5) * (1 - 0.5 * t);
    cairo_save(cr);
    // The 6 * t * t term pulls the chips down ever faster, since y grows downwards.
    cairo_translate(cr, c + reach * std::cos(angle), c + reach * std::sin(angle) + 6 * t * t);
    cairo_rotate(cr, spin);
    cairo_rectangle(cr, -size / 2, -size / 2, size, size * 0.7);
    setColour(cr, i % 2 ? palette::kGold : palette::kCream, 0.95 * fade);
    cairo_fill(cr);
    cairo_restore(cr);
  }
  // Sparks flying out on fixed rays, twinkling as they go.
  for (int i = 0; i < kSparks; ++i) {
    // These draws continue the sequence used by the chips. Changing kChips or the draws in its
    // loop also changes the rays of the sparks.
    const double angle = (i + 0.5 + rng.uniform(-0.25, 0.25)) * 2 * M_PI / kSparks;
    const double reach = 4 + rng.uniform(24, 34) * easeOut(t);
    // Adding the frame passes the larger size from spark to spark, so each is enlarged in every
    // third frame.
    const double twinkle = (i + frame) % 3 == 0 ? 1.25 : 1;
    // At t = 1 the ring and chips have faded out completely, while a spark keeps a size of at
    // least 2 and an opacity of 0.1.
    const double size = (2 + 5 * fade) * twinkle;
    sparkle(cr, c + reach * std::cos(angle), c + reach * std::sin(angle), size,
            std::min(1.0, 1.3 * fade + 0.1));
  }
}

}  // namespace

void generateEffectArt(AssetWriter& out) {
  for (int frame = 0; frame < kFrames; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "game/effect%02d.png", frame);
    out.image(name, kSize, kSize, [frame](cairo_t* cr, int, int) { burstFrame(cr, frame); });
  }
}

}  // namespace assetgen::gameart
