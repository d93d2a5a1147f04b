/*
 * Draws one small white dot and writes two particle lists that use it as their texture.
 * generateParticles is the entry point and passes everything to the AssetWriter: the dot as a PNG,
 * then each list as plist text. Both lists start from trailBase, which sets the keys they share,
 * and then add their own size, speed, colour and blending before turning into text.
 */
#include <cairo.h>

#include <string>

#include "tools/assetgen/common/AssetWriter.h"
#include "tools/assetgen/common/Generators.h"
#include "tools/assetgen/common/PlistText.h"

namespace assetgen {

namespace {

// Serves both as the path the image is written to and as the texture name inside the lists, so the
// two stay in step when it changes.
constexpr const char* kDotFile = "par/particle.png";
constexpr int kDotSize = 32;

// Blend factors as the particle lists name them (GL enums).
constexpr long kGlOne = 1;
constexpr long kGlSrcAlpha = 770;
constexpr long kGlOneMinusSrcAlpha = 771;

// Holds either a colour with channels from 0 to 1 or the variance around one, since both are
// written through setColour.
struct Rgba {
  double r, g, b, a;
};

// A soft round dot, white so each list tints it: a bright core fading to nothing at the rim.
void writeDot(AssetWriter& out) {
  // A new cairo image surface starts fully transparent, so the glow alone decides the alpha of the
  // dot.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kDotSize, kDotSize);
  cairo_t* cr = cairo_create(surface);
  const double c = kDotSize / 2.0;
  // Centre and radius are both 16, so the glow just touches the middle of each side. The corners
  // lie about 22.6 away, past the last stop, and a gradient pads with that stop by default, which
  // leaves them transparent.
  cairo_pattern_t* glow = cairo_pattern_create_radial(c, c, 0, c, c, c);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 1);
  cairo_pattern_add_color_stop_rgba(glow, 0.25, 1, 1, 1, 0.85);
  cairo_pattern_add_color_stop_rgba(glow, 0.6, 1, 1, 1, 0.3);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);
  cairo_pattern_destroy(glow);
  cairo_destroy(cr);
  // Pending drawing must reach the pixels before they are read, and the surface must live until
  // pngFile returns.
  cairo_surface_flush(surface);
  out.pngFile(kDotFile, surface);
  cairo_surface_destroy(surface);
}

// The prefix makes four keys, so "startColorVariance" gives startColorVarianceRed and its three
// siblings.
void setColour(PlistText& list, const std::string& prefix, const Rgba& c) {
  list.setReal(prefix + "Red", c.r);
  list.setReal(prefix + "Green", c.g);
  list.setReal(prefix + "Blue", c.b);
  list.setReal(prefix + "Alpha", c.a);
}

// What every trail shares: an endless gravity-mode emitter at the ball's centre,
// drawing the shared dot.
PlistText trailBase() {
  PlistText list;
  list.setInteger("emitterType", 0);
  list.setReal("duration", -1);
  list.setString("textureFileName", kDotFile);
  list.setReal("angle", 90);
  // 90 plus or minus 180 degrees covers the full circle, so puffs leave the ball in all
  // directions.
  list.setReal("angleVariance", 180);
  list.setReal("rotationStart", 0);
  list.setReal("rotationStartVariance", 0);
  list.setReal("rotationEnd", 0);
  list.setReal("rotationEndVariance", 0);
  list.setReal("radialAcceleration", 0);
  list.setReal("radialAccelVariance", 0);
  list.setReal("tangentialAcceleration", 0);
  list.setReal("tangentialAccelVariance", 0);
  return list;
}

// A soft white-blue glow that trails the normal ball and fades out as it shrinks.
std::string normalBallTrail() {
  PlistText list = trailBase();
  list.setInteger("maxParticles", 36);
  list.setReal("particleLifespan", 0.3);
  list.setReal("particleLifespanVariance", 0.08);
  list.setReal("startParticleSize", 18);
  list.setReal("startParticleSizeVariance", 4);
  list.setReal("finishParticleSize", 4);
  list.setReal("finishParticleSizeVariance", 2);
  list.setReal("speed", 8);
  list.setReal("speedVariance", 4);
  list.setReal("gravityx", 0);
  list.setReal("gravityy", 0);
  list.setReal("sourcePositionVariancex", 2);
  list.setReal("sourcePositionVariancey", 2);
  setColour(list, "startColor", {0.78, 0.9, 1.0, 0.7});
  setColour(list, "startColorVariance", {0.05, 0.05, 0, 0.1});
  // Alpha ends at 0 with no variance, so a puff has vanished by the time it is removed.
  setColour(list, "finishColor", {0.45, 0.65, 1.0, 0});
  setColour(list, "finishColorVariance", {0, 0, 0, 0});
  list.setInteger("blendFuncSource", kGlSrcAlpha);
  list.setInteger("blendFuncDestination", kGlOneMinusSrcAlpha);
  return list.document();
}

// A flame: a yellow core cooling through orange to red as the puffs rise and fade.
std::string fireBallTrail() {
  PlistText list = trailBase();
  list.setInteger("maxParticles", 60);
  list.setReal("particleLifespan", 0.4);
  list.setReal("particleLifespanVariance", 0.12);
  list.setReal("startParticleSize", 24);
  list.setReal("startParticleSizeVariance", 6);
  list.setReal("finishParticleSize", 6);
  list.setReal("finishParticleSizeVariance", 3);
  list.setReal("speed", 18);
  list.setReal("speedVariance", 8);
  list.setReal("gravityx", 0);
  // Over a lifespan of 0.4 s this adds 45 * 0.4 = 18 to the vertical speed, as much as the base
  // speed.
  list.setReal("gravityy", 45);
  list.setReal("sourcePositionVariancex", 3);
  list.setReal("sourcePositionVariancey", 3);
  setColour(list, "startColor", {1.0, 0.86, 0.35, 0.9});
  setColour(list, "startColorVariance", {0, 0.08, 0.1, 0.1});
  setColour(list, "finishColor", {0.85, 0.12, 0.04, 0});
  setColour(list, "finishColorVariance", {0.05, 0.05, 0, 0});
  list.setInteger("blendFuncSource", kGlSrcAlpha);
  // Adding to the background makes overlapping puffs brighten each other, unlike the normal ball's
  // plain alpha blending.
  list.setInteger("blendFuncDestination", kGlOne);
  return list.document();
}

}  // namespace

void generateParticles(AssetWriter& out) {
  writeDot(out);
  out.file("par/normalball.plist", normalBallTrail());
  out.file("par/fireball.plist", fireBallTrail());
}

}  // namespace assetgen
