// An emitter of short-lived particles configured from a particle property list.
// It emits maxParticles / lifespan particles a second for its duration (or forever),
// moves them each frame and draws them all as one triangle list. With the FREE
// position type a particle stays where it was born in the parent's space when the
// emitter moves, so a moving emitter leaves a trail; RELATIVE and GROUPED particles
// move with the emitter. Randomness comes from the system's own seeded generator.
// Births, deaths and the random draws happen every update; the motion of the living
// particles is applied when they are drawn, step by step with the frames' own dts, so a
// frame that nobody draws (headless play) costs little and a drawn one looks the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleConfig.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
 public:
  enum class PositionType { FREE, RELATIVE, GROUPED };
  using EmitterMode = ParticleEmitterMode;
  static constexpr float DURATION_INFINITY = ParticleConfig::kEndless;
  static constexpr uint32_t kDefaultSeed = 5489;

  // Never null: a missing or unreadable file gives a system that emits nothing.
  static ParticleSystem* create(const std::string& plistFile);
  // textureFolder: where a relative texture file name is looked up first.
  static ParticleSystem* createWithDictionary(const ValueMap& dict,
                                              const std::string& textureFolder = "");
  ~ParticleSystem() override;

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

  // Starts emitting again from the beginning; living particles are removed.
  void resetSystem();
  // Stops emitting; the living particles live out their lives.
  void stopSystem();
  bool isActive() const { return active_; }
  int getParticleCount() const { return count_; }
  int getTotalParticles() const { return config_.maxParticles; }
  // When on, the system leaves its parent once it has stopped and its last particle died.
  void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
  bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType getPositionType() const { return positionType_; }

  const ParticleConfig& getConfig() const { return config_; }
  EmitterMode getEmitterMode() const { return config_.emitterMode; }
  // Seconds; DURATION_INFINITY emits until stopped.
  void setDuration(float seconds) { config_.duration = seconds; }
  float getDuration() const { return config_.duration; }
  // Particles a second.
  void setEmissionRate(float rate) { emissionRate_ = rate > 0 ? rate : 0; }
  float getEmissionRate() const { return emissionRate_; }
  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  void setBlendFunc(BlendFunc blend) { config_.blend = blend; }
  BlendFunc getBlendFunc() const { return config_.blend; }
  // Restarts the random sequence, so two systems with one seed behave alike.
  void setSeed(uint32_t seed) { random_ = seed ? seed : kDefaultSeed; }

 protected:
  ParticleSystem() = default;

 private:
  struct Particle {
    // Offset from the emitter (RELATIVE) or from startPos (FREE).
    Vec2 pos;
    // The emitter's position in its parent's space at birth.
    Vec2 startPos;
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    // Gravity mode.
    Vec2 dir;
    float radialAccel = 0;
    float tangentialAccel = 0;
    // Radius mode (radians).
    float angle = 0;
    float degreesPerSecond = 0;
    float radius = 0;
    float deltaRadius = 0;
    // The absolute step up to which this particle's motion has been applied.
    uint64_t settledTo = 0;
  };

  void configure(const ParticleConfig& config, const std::string& textureFolder);
  void emit(float dt);
  // birthplace: the emitter's origin in the design area, where free particles are born.
  void addParticle(const Vec2& birthplace);
  void updateParticle(Particle& p, float dt) const;
  // Applies the steps the living particles have not had yet; the pending list empties.
  void settle();
  // Drops the pending steps that every living particle has already had.
  void trimPendingSteps(uint64_t oldestUnsettled);
  float random11();
  // Quads in the space the particles live in.
  void buildVertices();

  ParticleConfig config_;
  std::vector<Particle> particles_;
  int count_ = 0;
  float emissionRate_ = 0;
  float emitCounter_ = 0;
  float elapsed_ = 0;
  bool active_ = false;
  bool autoRemoveOnFinish_ = false;
  PositionType positionType_ = PositionType::FREE;
  Texture2D* texture_ = nullptr;
  // xorshift32: a dozen draws per particle, so it has to be cheap; never 0.
  uint32_t random_ = kDefaultSeed;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  // The dts of steps [pendingBase_, steps_) whose motion some living particle still lacks.
  std::vector<float> pendingSteps_;
  uint64_t pendingBase_ = 0;
  uint64_t steps_ = 0;
};

}  // namespace engine
