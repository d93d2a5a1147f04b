// The ball in its two looks, the paddle (a nine-slice strip), its gun and magnet
// overlays, the gun's bullet and the small paddle of the spare-life icons.
#include <cmath>

#include "tools/assetgen/art/GamePaint.h"

namespace assetgen::gameart {

namespace {

constexpr int kBallSize = 18;  // radius 9
// The paddle strip: 12 px caps either side of a 118 px middle that stretches.
constexpr int kPaddleWidth = 142;
constexpr int kPaddleHeight = 21;
constexpr int kPaddleCap = 12;

// The paddle's shades are derived from this tone and the bumper's with lighter and darker, so a
// recolouring needs only these two constants.
constexpr Rgb kPaddleBody{0.80, 0.86, 0.96};
constexpr Rgb kBumper = palette::kCoral;

// The radius stops 0.8 short of the canvas edge: 8.2 for an 18 pixel ball.
void normalBall(cairo_t* cr, int size) {
  const double c = size / 2.0;
  glossyBall(cr, c, c, c - 0.8, {0.90, 0.93, 1.0}, 1.4);
}

void fireBall(cairo_t* cr, int size) {
  const double c = size / 2.0;
  // The glow keeps its first colour out to half the radius and fades to nothing at the canvas
  // edge, so no hard rim shows. The core painted next covers radius 7 of 9, which leaves only the
  // outer 2 units of glow in view.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, c * 0.5, c, c, c);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.6, 0.1, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.3, 0.05, 0);
  cairo_set_source(cr, glow);
  cairo_arc(cr, c, c, c, 0, 2 * M_PI);
  cairo_fill(cr);
  cairo_pattern_destroy(glow);
  const double r = c - 2;
  cairo_arc(cr, c, c, r, 0, 2 * M_PI);
  // The inner circle is shifted up and left by 1.5, which puts the hottest spot off centre and
  // makes the disc look like a sphere.
  cairo_pattern_t* core = cairo_pattern_create_radial(c - 1.5, c - 1.5, 0.5, c, c, r);
  cairo_pattern_add_color_stop_rgb(core, 0, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgb(core, 0.35, 1, 0.85, 0.25);
  cairo_pattern_add_color_stop_rgb(core, 0.8, 1, 0.42, 0.1);
  cairo_pattern_add_color_stop_rgb(core, 1, 0.75, 0.12, 0.08);
  cairo_set_source(cr, core);
  cairo_fill_preserve(cr);
  cairo_pattern_destroy(core);
  cairo_set_source_rgba(cr, 0.45, 0.05, 0.05, 0.9);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Licks of flame inside the shell.
  cairo_save(cr);
  // The clip stops half a unit inside the core so the flame cannot run over the dark outline. The
  // restore below lifts it again.
  cairo_arc(cr, c, c, r - 0.5, 0, 2 * M_PI);
  cairo_clip(cr);
  flamePath(cr, c + 1, c + 5, 7, 10);
  cairo_set_source_rgba(cr, 1, 1, 0.8, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
}

// A horizontal bar lit from above; the middle is the same in every column so the strip
// can stretch.
void paddleBar(cairo_t* cr, double x, double y, double w, double h, double cap) {
  // Half the height as corner radius gives fully round ends.
  const double r = h / 2;
  roundedRectPath(cr, x, y, w, h, r);
  cairo_pattern_t* body = cairo_pattern_create_linear(0, y, 0, y + h);
  const Rgb top = lighter(kPaddleBody, 0.6);
  const Rgb bottom = darker(kPaddleBody, 0.45);
  cairo_pattern_add_color_stop_rgb(body, 0, top.r, top.g, top.b);
  cairo_pattern_add_color_stop_rgb(body, 0.45, kPaddleBody.r, kPaddleBody.g, kPaddleBody.b);
  // The short step between 45 and 55 percent reads as a soft edge where the lit upper half turns
  // away from the light.
  cairo_pattern_add_color_stop_rgb(body, 0.55, darker(kPaddleBody, 0.12).r,
                                   darker(kPaddleBody, 0.12).g, darker(kPaddleBody, 0.12).b);
  cairo_pattern_add_color_stop_rgb(body, 1, bottom.r, bottom.g, bottom.b);
  cairo_set_source(cr, body);
  cairo_fill(cr);
  cairo_pattern_destroy(body);
  // Coral bumpers on the caps.
  cairo_save(cr);
  // The fill above used up the path, so it is built again as a clip. The bumpers are plain
  // rectangles and get their round outer ends from it.
  roundedRectPath(cr, x, y, w, h, r);
  cairo_clip(cr);
  // The left bumper starts at x and the right one ends at x + w, each cap units wide.
  for (const double bx : {x, x + w - cap}) {
    cairo_rectangle(cr, bx, y, cap, h);
    cairo_pattern_t* bumper = cairo_pattern_create_linear(0, y, 0, y + h);
    const Rgb bt = lighter(kBumper, 0.45);
    const Rgb bb = darker(kBumper, 0.4);
    cairo_pattern_add_color_stop_rgb(bumper, 0, bt.r, bt.g, bt.b);
    cairo_pattern_add_color_stop_rgb(bumper, 0.5, kBumper.r, kBumper.g, kBumper.b);
    cairo_pattern_add_color_stop_rgb(bumper, 1, bb.r, bb.g, bb.b);
    cairo_set_source(cr, bumper);
    cairo_fill(cr);
    cairo_pattern_destroy(bumper);
  }
  // Both seams between bumper and body are collected before a single stroke.
  for (const double sx : {x + cap, x + w - cap}) {
    cairo_move_to(cr, sx, y);
    cairo_line_to(cr, sx, y + h);
  }
  setColour(cr, palette::kInk, 0.7);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // A groove along the middle and the gloss above it.
  cairo_move_to(cr, x + cap + 1, y + h * 0.62);
  // The groove keeps 1 unit away from each seam so it stays off the bumpers.
  cairo_line_to(cr, x + w - cap - 1, y + h * 0.62);
  setColour(cr, darker(kPaddleBody, 0.5), 0.6);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  // Unlike the groove, the gloss runs over the bumpers too, which ties the three parts together as
  // one surface.
  roundedRectPath(cr, x + 3, y + 2, w - 6, h * 0.3, h * 0.15);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
  cairo_fill(cr);
  cairo_restore(cr);
  // The outline comes after the restore. Under the clip its outer half would be cut away and the
  // line would look half as thick.
  roundedRectPath(cr, x, y, w, h, r);
  setColour(cr, palette::kInk);
  cairo_set_line_width(cr, 1.5);
  cairo_stroke(cr);
}

// The inset of 0.75 is half the 1.5 outline, so the stroke just reaches the image edge without
// being cut. At 142 by 21 the bar measures 140.5 by 19.5.
void paddle(cairo_t* cr, int w, int h) { paddleBar(cr, 0.75, 0.75, w - 1.5, h - 1.5, kPaddleCap); }

// The same bar at icon size: a 64 by 18 image holds a 62 by 14 bar, with caps of 9 in place of 12.
void lifeIcon(cairo_t* cr, int w, int h) { paddleBar(cr, 1, 2, w - 2, h - 4, 9); }

// Builds upward from the bottom edge. The barrel ends at bottom - 4, 1 unit into the 5 unit mount,
// so no gap can open between them. The muzzle is at bottom - 13, which just fits the 14 pixel
// image.
void turret(cairo_t* cr, double cx, double bottom) {
  // The mount.
  roundedRectPath(cr, cx - 6, bottom - 5, 12, 5, 2);
  fillGradientInked(cr, bottom - 5, bottom, {0.6, 0.63, 0.72}, {0.25, 0.27, 0.34}, 1.2);
  // The barrel.
  roundedRectPath(cr, cx - 2.5, bottom - 13, 5, 9, 1.5);
  fillGradientInked(cr, bottom - 13, bottom - 4, lighter(palette::kGold, 0.3),
                    darker(palette::kGold, 0.35), 1.2);
  cairo_rectangle(cr, cx - 2.5, bottom - 13, 5, 2);
  setColour(cr, palette::kCoral);
  cairo_fill(cr);
}

void paddleGun(cairo_t* cr, int w, int h) {
  const double c = w / 2.0;
  // In the 72 pixel image the turrets stand at x = 9 and x = 63, and their 12 wide mounts keep 3
  // units from the sides.
  turret(cr, c - 27, h);
  turret(cr, c + 27, h);
}

void paddleMagnet(cairo_t* cr, int w, int h) {
  const double c = w / 2.0;
  const double m = h / 2.0;
  // A violet field hugging the paddle, brighter at the middle.
  for (int ring = 0; ring < 3; ++ring) {
    // Each ring is 3 units further in and more opaque: insets of 0, 3 and 6 with alpha 0.25, 0.40
    // and 0.55. The radius is recomputed from the reduced height so the ends stay round.
    const double inset = ring * 3.0;
    roundedRectPath(cr, inset + 1, inset + 1, w - 2 - 2 * inset, h - 2 - 2 * inset,
                    (h - 2 - 2 * inset) / 2);
    cairo_set_source_rgba(cr, 0.72, 0.55, 1.0, 0.25 + ring * 0.15);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
  }
  // Field sparks either side of the emblem.
  for (const double side : {-1.0, 1.0}) {
    for (int i = 0; i < 2; ++i) {
      // The sparks stand 16 and 24 units from the centre. Multiplying by side mirrors the zigzag,
      // and all four are stroked in one go after the loops.
      const double x = c + side * (16 + i * 8);
      cairo_move_to(cr, x, m - 5);
      cairo_line_to(cr, x - side * 2, m);
      cairo_line_to(cr, x + side * 1, m);
      cairo_line_to(cr, x - side * 1, m + 5);
    }
  }
  cairo_set_source_rgba(cr, 0.92, 0.85, 1.0, 0.9);
  cairo_set_line_width(cr, 1.2);
  cairo_stroke(cr);
  // The halo reaches 10 units and the nearest spark point is 14 away, so the light behind the
  // magnet leaves the sparks untouched.
  cairo_arc(cr, c, m, 10, 0, 2 * M_PI);
  cairo_pattern_t* halo = cairo_pattern_create_radial(c, m, 2, c, m, 10);
  cairo_pattern_add_color_stop_rgba(halo, 0, 1, 1, 1, 0.9);
  cairo_pattern_add_color_stop_rgba(halo, 1, 0.72, 0.55, 1.0, 0);
  cairo_set_source(cr, halo);
  cairo_fill(cr);
  cairo_pattern_destroy(halo);
  magnetIcon(cr, c, m - 1, 15);
}

void bullet(cairo_t* cr, int w, int h) {
  // Half the width as radius gives round ends: in the 6 by 20 image, a 5 by 19 shape with radius
  // 2.5.
  roundedRectPath(cr, 0.5, 0.5, w - 1, h - 1, (w - 1) / 2.0);
  cairo_pattern_t* bolt = cairo_pattern_create_linear(0, 0, 0, h);
  cairo_pattern_add_color_stop_rgba(bolt, 0, 1, 1, 0.9, 1);
  cairo_pattern_add_color_stop_rgba(bolt, 0.4, 1, 0.8, 0.25, 1);
  // The lower end drops to 20 percent opacity, so the bolt trails off downward.
  cairo_pattern_add_color_stop_rgba(bolt, 1, 0.95, 0.38, 0.3, 0.2);
  cairo_set_source(cr, bolt);
  cairo_fill(cr);
  cairo_pattern_destroy(bolt);
  // A white core 2 units wide covers only the upper part, from y = 2 to y = 13 in a 20 pixel
  // image.
  roundedRectPath(cr, w / 2.0 - 1, 2, 2, h * 0.55, 1);
  cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
  cairo_fill(cr);
}

}  // namespace

// Painters that take both width and height are handed over directly; the ball painters need only
// one side of their square canvas, so small lambdas drop the other.
void generateBallAndPaddleArt(AssetWriter& out) {
  out.image("game/ball.png", kBallSize, kBallSize,
            [](cairo_t* cr, int w, int) { normalBall(cr, w); });
  out.image("game/ball_fire.png", kBallSize, kBallSize,
            [](cairo_t* cr, int w, int) { fireBall(cr, w); });
  out.image("game/paddle_n_b03.png", kPaddleWidth, kPaddleHeight, paddle);
  out.image("game/paddle_n_s03.png", 64, 18, lifeIcon);
  out.image("game/paddle_gun.png", 72, 14, paddleGun);
  out.image("game/paddle_magnet.png", 64, 30, paddleMagnet);
  out.image("game/paddle_fire.png", 6, 20, bullet);
}

}  // namespace assetgen::gameart
