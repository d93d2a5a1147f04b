// What a particle property list says about an emitter. Each value has a variance:
// a particle takes value + variance * r with r uniform in [-1, 1]. Angles are degrees
// (0 = right, counter-clockwise), sizes points, colours 0..1, times seconds.
#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/render/RenderBackend.h"

namespace engine {

enum class ParticleEmitterMode { GRAVITY, RADIUS };

struct ParticleConfig {
  static constexpr float kEndless = -1;
  static constexpr float kSameSizeAsStart = -1;

  int maxParticles = 0;
  float duration = kEndless;
  ParticleEmitterMode emitterMode = ParticleEmitterMode::GRAVITY;
  float angle = 0, angleVariance = 0;
  float lifespan = 0, lifespanVariance = 0;
  float startSize = 0, startSizeVariance = 0;
  float finishSize = kSameSizeAsStart, finishSizeVariance = 0;
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  Color4F startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  Color4F finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  Vec2 sourcePositionVariance;

  // Gravity mode.
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAcceleration = 0, radialAccelerationVariance = 0;
  float tangentialAcceleration = 0, tangentialAccelerationVariance = 0;

  // Radius mode: particles circle the emitter while their radius goes from the start
  // radius (maxRadius) to the end radius (minRadius).
  float startRadius = 0, startRadiusVariance = 0;
  float endRadius = 0, endRadiusVariance = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  BlendFunc blend = BlendFunc::ALPHA;
  std::string textureFileName;
  // The list embeds its image instead of naming a file.
  bool hasEmbeddedTexture = false;
};

// Missing or malformed keys keep the defaults above.
ParticleConfig readParticleConfig(const ValueMap& dict);

}  // namespace engine
