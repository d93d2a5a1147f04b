// The pictures of the result and continue panels: the star slots and their stars, the
// menu, retry, next and share buttons, and the heart of the continue offer.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

void starSlot(cairo_t* cr, int w, int h) {
  // The centre sits 2 units low because a five-pointed star standing upright reaches its full
  // radius above the centre but only about 0.81 of it below.
  starPath(cr, w / 2.0, h / 2.0 + 2, 36, 17);
  cairo_pattern_t* socket = cairo_pattern_create_linear(0, 0, 0, h);
  // Dark at the top and lighter at the bottom, the reverse of a raised shape, so the slot looks
  // sunken.
  cairo_pattern_add_color_stop_rgb(socket, 0, 0.05, 0.06, 0.12);
  cairo_pattern_add_color_stop_rgb(socket, 1, 0.20, 0.24, 0.40);
  cairo_set_source(cr, socket);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(socket);
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 2.5);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke_preserve(cr);
  cairo_translate(cr, 0, 1.5);
  setColour(cr, palette::kPanelEdge, 0.8);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

void bigStar(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0;
  const double cy = h / 2.0 + 2;
  // The outer radius of 33 is 3 less than the slot's 36, so the slot is the larger of the two
  // shapes.
  starPath(cr, cx, cy, 33, 16);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  fillGradientInked(cr, cy - 33, cy + 28, lighter(palette::kGold, 0.6),
                    darker(palette::kGold, 0.25), 2.5);
  // A facet of light on the upper-left arms.
  cairo_save(cr);
  // The first star's path is drawn again as a clip, so the large triangle of light shows only
  // within the star.
  starPath(cr, cx, cy, 33, 16);
  cairo_clip(cr);
  cairo_move_to(cr, 0, 0);
  cairo_line_to(cr, w, 0);
  // In a 72 by 70 image this corner is at about (14, 43), so the lit side runs out in a slanting
  // edge across the star.
  cairo_line_to(cr, w * 0.2, h * 0.62);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.28);
  cairo_fill(cr);
  cairo_restore(cr);
  // A thin pale star inside the first suggests a bevel; it follows the restore because it needs no
  // clip.
  starPath(cr, cx, cy, 24, 11.5);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
}

// Takes the pictogram as a function, so every button shares one plate and one placement. The icon
// measures 0.55 of the shorter side: about 36 on a 150 by 66 button and 32 on the 58 square.
void iconButton(cairo_t* cr, int w, int h, const Rgb& colour,
                void (*icon)(cairo_t*, double, double, double)) {
  buttonPlate(cr, 2, 2, w - 4, h - 4, colour);
  icon(cr, w / 2.0, (h - 3) / 2.0 + 0.5, std::min(w, h) * 0.55);
}

void heart(cairo_t* cr, int w, int h) {
  const double cx = w / 2.0;
  const double cy = h / 2.0 + 2;
  heartPath(cr, cx, cy, w - 16, h - 16);
  // The light circle lies up and left of the heart's centre, so the shading darkens toward the
  // lower right.
  cairo_pattern_t* body =
      cairo_pattern_create_radial(cx - w * 0.2, cy - h * 0.25, 4, cx, cy, w * 0.6);
  const Rgb light = lighter(palette::kCoral, 0.45);
  const Rgb dark = darker(palette::kCoral, 0.4);
  cairo_pattern_add_color_stop_rgb(body, 0, light.r, light.g, light.b);
  cairo_pattern_add_color_stop_rgb(body, 0.5, palette::kCoral.r, palette::kCoral.g,
                                   palette::kCoral.b);
  cairo_pattern_add_color_stop_rgb(body, 1, dark.r, dark.g, dark.b);
  cairo_set_source(cr, body);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(body);
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 3);
  cairo_stroke(cr);
  // Gloss on the left lobe.
  cairo_save(cr);
  cairo_translate(cr, cx - w * 0.2, cy - h * 0.2);
  cairo_rotate(cr, -0.6);
  // The squeeze turns the circle into an ellipse, 18 by about 10 in half axes for a width of 150,
  // tilted by roughly 34 degrees to follow the lobe.
  cairo_scale(cr, 1, 0.55);
  cairo_arc(cr, 0, 0, w * 0.12, 0, 2 * M_PI);
  // Restoring before the fill is fine: the path is not part of the saved state and keeps the shape
  // it was given under the transform.
  cairo_restore(cr);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
  cairo_fill(cr);
  for (const auto& spark : {std::pair<double, double>{w - 14.0, 16.0}, {14.0, h - 40.0}}) {
    // The last argument makes a four-pointed sparkle. For 150 by 136 the two stand at (136, 16)
    // and (14, 96), in opposite corners.
    starPath(cr, spark.first, spark.second, 9, 2.5, 4);
    setColour(cr, palette::kInk, 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke_preserve(cr);
    setColour(cr, palette::kCream);
    cairo_fill(cr);
  }
}

}  // namespace

// The lambdas bind a colour and a pictogram to iconButton, because an image callback receives only
// the context and the size. The next button reuses the play triangle.
void generateResultArt(AssetWriter& out) {
  out.image("game/star01.png", 80, 76, starSlot);
  out.image("game/star00.png", 72, 70, bigStar);
  out.image("game/small_menu.png", 150, 66,
            [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, palette::kPanelEdge, homeIcon); });
  out.image("game/small_retry.png", 150, 66, [](cairo_t* cr, int w, int h) {
    iconButton(cr, w, h, darker(palette::kGold, 0.1), retryIcon);
  });
  out.image("game/small_next.png", 150, 66,
            [](cairo_t* cr, int w, int h) { iconButton(cr, w, h, palette::kMint, playIcon); });
  out.image("game/share.png", 58, 58, [](cairo_t* cr, int w, int h) {
    iconButton(cr, w, h, {0.35, 0.68, 0.95}, shareIcon);
  });
  out.image("game/hart.png", 150, 136, heart);
}

}  // namespace assetgen::gameart
