/*
 * Turns a parsed property list into a ParticleConfig, replacing each number that is missing, null
 * or not finite with a default. Lookups go through the number helpers, and colours are assembled
 * from four such lookups. Only a few values are checked further: the particle count is bounded and
 * the lifespan kept from going negative, while the rest pass through as read.
 */
#include "engine/scene/ParticleConfig.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace engine {

namespace {

// The first of the keys present, as a finite number; fallback otherwise.
float number(const ValueMap& dict, std::initializer_list<const char*> keys, float fallback) {
  for (const char* key : keys) {
    auto it = dict.find(key);
    // A null entry counts as absent and the next key is tried. The first non-null entry decides,
    // so if it is not finite the result is the fallback, not a later key.
    if (it == dict.end() || it->second.isNull()) continue;
    const float v = it->second.asFloat();
    return std::isfinite(v) ? v : fallback;
  }
  return fallback;
}

float number(const ValueMap& dict, const char* key, float fallback) {
  return number(dict, {key}, fallback);
}

// Each channel falls back on its own: prefix "startColor" reads "startColorRed" and so on, and a
// missing alpha does not disturb the other three.
Color4F color(const ValueMap& dict, const std::string& prefix, const Color4F& fallback) {
  return {number(dict, (prefix + "Red").c_str(), fallback.r),
          number(dict, (prefix + "Green").c_str(), fallback.g),
          number(dict, (prefix + "Blue").c_str(), fallback.b),
          number(dict, (prefix + "Alpha").c_str(), fallback.a)};
}

// Blending with "one" as the destination factor adds light; anything else blends.
constexpr int kGlOne = 1;

}  // namespace

ParticleConfig readParticleConfig(const ValueMap& dict) {
  ParticleConfig c;
  const float maxParticles = number(dict, "maxParticles", 0);
  // Bounded before the cast, because converting a float too large for int is undefined. A value of
  // 250.7 becomes 250, and zero or less gives an empty system.
  c.maxParticles = maxParticles > 0 ? static_cast<int>(std::min(maxParticles, 100000.0f)) : 0;
  c.duration = number(dict, "duration", ParticleConfig::kEndless);
  // Exactly 1 selects radius mode; other values mean gravity.
  c.emitterMode = number(dict, "emitterType", 0) == 1 ? ParticleEmitterMode::RADIUS
                                                      : ParticleEmitterMode::GRAVITY;
  c.angle = number(dict, "angle", 0);
  c.angleVariance = number(dict, "angleVariance", 0);
  c.lifespan = std::max(0.0f, number(dict, "particleLifespan", 0));
  c.lifespanVariance = number(dict, "particleLifespanVariance", 0);
  c.startSize = number(dict, "startParticleSize", 0);
  c.startSizeVariance = number(dict, "startParticleSizeVariance", 0);
  c.finishSize = number(dict, "finishParticleSize", ParticleConfig::kSameSizeAsStart);
  c.finishSizeVariance = number(dict, "finishParticleSizeVariance", 0);
  c.rotationStart = number(dict, "rotationStart", 0);
  c.rotationStartVariance = number(dict, "rotationStartVariance", 0);
  c.rotationEnd = number(dict, "rotationEnd", 0);
  c.rotationEndVariance = number(dict, "rotationEndVariance", 0);
  // The struct's own initial colour serves as the fallback, so defaults stay in one place.
  c.startColor = color(dict, "startColor", c.startColor);
  c.startColorVariance = color(dict, "startColorVariance", c.startColorVariance);
  c.finishColor = color(dict, "finishColor", c.finishColor);
  c.finishColorVariance = color(dict, "finishColorVariance", c.finishColorVariance);
  c.sourcePositionVariance =
      Vec2(number(dict, "sourcePositionVariancex", 0), number(dict, "sourcePositionVariancey", 0));

  c.gravity = Vec2(number(dict, "gravityx", 0), number(dict, "gravityy", 0));
  c.speed = number(dict, "speed", 0);
  c.speedVariance = number(dict, "speedVariance", 0);
  c.radialAcceleration = number(dict, "radialAcceleration", 0);
  c.radialAccelerationVariance =
      number(dict, {"radialAccelVariance", "radialAccelerationVariance"}, 0);
  c.tangentialAcceleration = number(dict, "tangentialAcceleration", 0);
  c.tangentialAccelerationVariance =
      number(dict, {"tangentialAccelVariance", "tangentialAccelerationVariance"}, 0);

  // The start radius comes from the "max" keys and the end radius from the "min" keys, so
  // particles move inwards when max is larger.
  c.startRadius = number(dict, "maxRadius", 0);
  c.startRadiusVariance = number(dict, "maxRadiusVariance", 0);
  c.endRadius = number(dict, "minRadius", 0);
  c.endRadiusVariance = number(dict, "minRadiusVariance", 0);
  c.rotatePerSecond = number(dict, "rotatePerSecond", 0);
  c.rotatePerSecondVariance = number(dict, "rotatePerSecondVariance", 0);

  if (number(dict, "blendFuncDestination", 0) == kGlOne) c.blend = BlendFunc::ADDITIVE;
  auto file = dict.find("textureFileName");
  if (file != dict.end()) c.textureFileName = file->second.asString();
  auto data = dict.find("textureImageData");
  // Only records that image data is present; nothing is decoded here.
  c.hasEmbeddedTexture = data != dict.end() && !data->second.asString().empty();
  return c;
}

}  // namespace engine
