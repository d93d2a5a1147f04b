/*
 * Emits, ages and draws particles, putting off their motion until it is needed. Each update emits
 * and removes particles but only records its time step; settle replays the recorded steps when the
 * system is drawn or the list grows too long. The first count_ entries of particles_ are the
 * living ones. Step number s is stored at pendingSteps_[s - pendingBase_], and each particle's
 * settledTo is the first step it has not applied, so steps_, pendingBase_ and the list must change
 * together.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;
// Undrawn steps kept for the living particles (about 17 s of frames); past this the
// motion is applied at once, so a system that is never drawn stays small.
constexpr size_t kMaxPendingSteps = 1024;
// The already applied front of the pending list is dropped in chunks of at least this.
constexpr size_t kMinTrim = 64;

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// The four factors are random numbers in [-1, 1), one per channel, and the clamp keeps each result
// a valid colour.
Color4F varied(const Color4F& base, const Color4F& variance, float r, float g, float b, float a) {
  return {clamp01(base.r + variance.r * r), clamp01(base.g + variance.g * g),
          clamp01(base.b + variance.b * b), clamp01(base.a + variance.a * a)};
}

uint8_t channel(float value, uint8_t tint) {
  // Rounds to nearest: 0.5 with a tint of 255 is 127.5 and becomes 128.
  return static_cast<uint8_t>(std::lround(clamp01(value) * static_cast<float>(tint)));
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // Keeps the slash so a file name can be appended directly: "fx/fire.plist" gives "fx/".
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  FileUtils* files = FileUtils::getInstance();
  const std::string fullPath = files->fullPathForFilename(plistFile);
  // A file that cannot be found yields an empty map, and so a system with no particles, not a null
  // pointer.
  const ValueMap dict = fullPath.empty() ? ValueMap() : files->getValueMapFromFile(fullPath);
  return createWithDictionary(dict, folderOf(fullPath));
}

ParticleSystem* ParticleSystem::createWithDictionary(const ValueMap& dict,
                                                     const std::string& textureFolder) {
  auto* system = new ParticleSystem();
  system->configure(readParticleConfig(dict), textureFolder);
  system->autorelease();
  return system;
}

ParticleSystem::~ParticleSystem() { safeRelease(texture_); }

void ParticleSystem::configure(const ParticleConfig& config, const std::string& textureFolder) {
  config_ = config;
  const size_t total = static_cast<size_t>(config_.maxParticles);
  particles_.assign(total, Particle());
  vertices_.reserve(total * 4);
  indices_.reserve(total * 6);
  // Spreads the pool over one lifespan: 100 particles living 2 s give 50 per second. A zero
  // lifespan gives rate 0, at which emit creates nothing.
  emissionRate_ = config_.lifespan > 0 ? static_cast<float>(total) / config_.lifespan : 0;
  active_ = total > 0;

  const std::string& name = config_.textureFileName;
  if (name.empty()) return;
  TextureCache* cache = TextureCache::getInstance();
  Texture2D* texture = nullptr;
  const std::string beside = textureFolder + name;
  // A relative texture name is tried next to the property list first; if that gives no texture,
  // the plain name goes to the cache.
  if (!textureFolder.empty() && name[0] != '/' && FileUtils::getInstance()->isFileExist(beside))
    texture = cache->addImage(beside);
  if (!texture) texture = cache->addImage(name);
  setTexture(texture);
}

void ParticleSystem::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture) texture->retain();
  safeRelease(texture_);
  texture_ = texture;
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Scheduled after the base call, when running_ is already true, so the update timer does not
  // start paused.
  scheduleUpdate();
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

void ParticleSystem::resetSystem() {
  active_ = config_.maxParticles > 0;
  elapsed_ = 0;
  emitCounter_ = 0;
  count_ = 0;
  pendingSteps_.clear();
  // The step counter keeps running across a reset, so the base moves up to it to match the emptied
  // list.
  pendingBase_ = steps_;
}

void ParticleSystem::stopSystem() {
  // Ends emission only; living particles go on until their time is up.
  active_ = false;
  elapsed_ = config_.duration;
  emitCounter_ = 0;
}

float ParticleSystem::random11() {
  // This xorshift generator needs a non-zero state, because zero would only produce zero again.
  random_ ^= random_ << 13;
  random_ ^= random_ >> 17;
  random_ ^= random_ << 5;
  // The top 24 bits as a float in [0, 1), then to [-1, 1).
  return static_cast<float>(random_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

void ParticleSystem::update(float dt) {
  if (dt < 0) dt = 0;
  // Emission comes before the step is recorded, so new particles take part in this step, both in
  // ageing and in motion.
  if (active_) emit(dt);
  pendingSteps_.push_back(dt);
  ++steps_;

  // Starts at the newest step, so with no survivors the whole pending list can be dropped.
  uint64_t oldestUnsettled = steps_;
  // The index advances only past survivors, because a particle moved into slot i has not been aged
  // yet.
  for (int i = 0; i < count_;) {
    Particle& p = particles_[i];
    p.timeToLive -= dt;
    if (p.timeToLive > 0) {
      oldestUnsettled = std::min(oldestUnsettled, p.settledTo);
      ++i;
    } else {
      // Order does not matter, so the last particle fills the gap.
      p = particles_[--count_];
    }
  }
  if (pendingSteps_.size() > kMaxPendingSteps) {
    settle();
  } else {
    trimPendingSteps(oldestUnsettled);
  }

  if (!active_ && count_ == 0 && autoRemoveOnFinish_ && parent_) {
    unscheduleUpdate();
    // This may free the system: nothing may follow.
    removeFromParentAndCleanup(true);
  }
}

void ParticleSystem::trimPendingSteps(uint64_t oldestUnsettled) {
  // The number of leading steps that no living particle still needs. With base 100, 150 pending
  // and the oldest need at 180, 80 are spent: at least 64 and over half, so they are erased and
  // the base becomes 180. With 200 pending they would stay, which keeps the cost of shifting the
  // rest low.
  const size_t applied = static_cast<size_t>(oldestUnsettled - pendingBase_);
  if (applied == pendingSteps_.size()) {
    pendingSteps_.clear();
  } else if (applied >= kMinTrim && applied * 2 >= pendingSteps_.size()) {
    pendingSteps_.erase(pendingSteps_.begin(),
                        pendingSteps_.begin() + static_cast<std::ptrdiff_t>(applied));
  } else {
    return;
  }
  pendingBase_ = oldestUnsettled;
}

void ParticleSystem::settle() {
  for (int i = 0; i < count_; ++i) {
    Particle& p = particles_[i];
    // The steps are replayed one by one, not summed, because acceleration makes the path depend on
    // the individual time steps.
    for (uint64_t step = p.settledTo; step < steps_; ++step)
      updateParticle(p, pendingSteps_[static_cast<size_t>(step - pendingBase_)]);
    p.settledTo = steps_;
  }
  pendingSteps_.clear();
  pendingBase_ = steps_;
}

void ParticleSystem::emit(float dt) {
  if (emissionRate_ > 0) {
    const float period = 1.0f / emissionRate_;
    // Time builds up only while there is room, so a full pool does not save up a burst for later.
    if (count_ < config_.maxParticles) emitCounter_ += dt;
    if (count_ < config_.maxParticles && emitCounter_ > period) {
      // The emitter does not move while it emits, so one transform serves all.
      const Vec2 birthplace = getNodeToWorldTransform().apply(Vec2(0, 0));
      // At 50 per second the period is 0.02 s, so a step of 0.05 s emits two particles and carries
      // about 0.01 s over to the next update.
      while (count_ < config_.maxParticles && emitCounter_ > period) {
        addParticle(birthplace);
        emitCounter_ -= period;
      }
    }
  }
  elapsed_ += dt;
  // A negative duration never ends.
  if (config_.duration >= 0 && elapsed_ > config_.duration) stopSystem();
}

void ParticleSystem::addParticle(const Vec2& birthplace) {
  const ParticleConfig& c = config_;
  // The caller has checked that count_ is below maxParticles. The slot may hold a dead particle's
  // data, so the fields used by the current mode are all set anew.
  Particle& p = particles_[count_++];
  p.timeToLive = std::max(0.0f, c.lifespan + c.lifespanVariance * random11());
  const float life = p.timeToLive;
  // Turns a total change into a rate: alpha going from 1 to 0 over 2 s changes by -0.5 per second.
  // A zero life gets rate 0 to avoid dividing by zero, and the particle is removed in the same
  // update.
  const float perSecond = life > 0 ? 1.0f / life : 0;

  p.pos = Vec2(c.sourcePositionVariance.x * random11(), c.sourcePositionVariance.y * random11());
  // Free particles are born where the emitter is in the design area and stay there.
  p.startPos = birthplace;
  // Its first step is the one this update is about to take.
  p.settledTo = steps_;

  const float r1 = random11(), g1 = random11(), b1 = random11(), a1 = random11();
  const Color4F start = varied(c.startColor, c.startColorVariance, r1, g1, b1, a1);
  const float r2 = random11(), g2 = random11(), b2 = random11(), a2 = random11();
  const Color4F end = varied(c.finishColor, c.finishColorVariance, r2, g2, b2, a2);
  p.color = start;
  p.deltaColor = {(end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                  (end.b - start.b) * perSecond, (end.a - start.a) * perSecond};

  p.size = std::max(0.0f, c.startSize + c.startSizeVariance * random11());
  if (c.finishSize == ParticleConfig::kSameSizeAsStart) {
    p.deltaSize = 0;
  } else {
    const float endSize = std::max(0.0f, c.finishSize + c.finishSizeVariance * random11());
    p.deltaSize = (endSize - p.size) * perSecond;
  }

  p.rotation = c.rotationStart + c.rotationStartVariance * random11();
  const float endRotation = c.rotationEnd + c.rotationEndVariance * random11();
  p.deltaRotation = (endRotation - p.rotation) * perSecond;

  const float angle = (c.angle + c.angleVariance * random11()) * kDegToRad;
  if (c.emitterMode == ParticleEmitterMode::GRAVITY) {
    const float speed = c.speed + c.speedVariance * random11();
    // Holds velocity, not just direction: 90 degrees at speed 100 gives about (0, 100).
    p.dir = Vec2(std::cos(angle), std::sin(angle)) * speed;
    p.radialAccel = c.radialAcceleration + c.radialAccelerationVariance * random11();
    p.tangentialAccel = c.tangentialAcceleration + c.tangentialAccelerationVariance * random11();
  } else {
    const float startRadius = c.startRadius + c.startRadiusVariance * random11();
    const float endRadius = c.endRadius + c.endRadiusVariance * random11();
    p.radius = startRadius;
    p.deltaRadius = (endRadius - startRadius) * perSecond;
    p.angle = angle;
    // Stored in radians per second, as updateParticle adds it straight to the angle.
    p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVariance * random11()) * kDegToRad;
  }
}

void ParticleSystem::updateParticle(Particle& p, float dt) const {
  if (config_.emitterMode == ParticleEmitterMode::GRAVITY) {
    Vec2 radial;
    const float distance = p.pos.length();
    // Exactly at the centre there is no outward direction, so radial stays zero and only gravity
    // acts.
    if (distance > 0) radial = p.pos * (1.0f / distance);
    const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
    // Velocity changes before position, so a step already moves with the new speed: from rest,
    // gravity (0, -100) over 0.1 s gives velocity -10 and a move of -1.
    p.dir += (radial * p.radialAccel + tangential + config_.gravity) * dt;
    p.pos += p.dir * dt;
  } else {
    p.angle += p.degreesPerSecond * dt;
    p.radius += p.deltaRadius * dt;
    // The position is rebuilt from angle and radius at each step, so the random birth offset has
    // no effect in this mode. Angle 0 lies to the left of the emitter.
    p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
  }
  p.color.r += p.deltaColor.r * dt;
  p.color.g += p.deltaColor.g * dt;
  p.color.b += p.deltaColor.b * dt;
  p.color.a += p.deltaColor.a * dt;
  p.size = std::max(0.0f, p.size + p.deltaSize * dt);
  p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::buildVertices() {
  const bool free = positionType_ == PositionType::FREE;
  vertices_.resize(static_cast<size_t>(count_) * 4);
  indices_.resize(static_cast<size_t>(count_) * 6);
  for (int i = 0; i < count_; ++i) {
    const Particle& p = particles_[i];
    const Vec2 centre = free ? p.startPos + p.pos : p.pos;
    const float half = p.size / 2;
    // Clockwise rotation in a y-up space.
    const float radians = p.rotation * kDegToRad;
    const float cs = std::cos(radians) * half;
    const float sn = std::sin(radians) * half;
    // Unrotated, the corners are top left, bottom left, top right and bottom right, matching the
    // texture coordinates, whose second value grows downwards.
    const Vec2 corners[4] = {
        {-cs + sn, sn + cs}, {-cs - sn, sn - cs}, {cs + sn, -sn + cs}, {cs - sn, -sn - cs}};
    static constexpr Vec2 kTexCoords[4] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const Color4B colour(
        channel(p.color.r, displayedColor_.r), channel(p.color.g, displayedColor_.g),
        channel(p.color.b, displayedColor_.b), channel(p.color.a, displayedOpacity_));
    Vertex* v = &vertices_[static_cast<size_t>(i) * 4];
    for (int k = 0; k < 4; ++k) {
      v[k].position = centre + corners[k];
      v[k].color = colour;
      v[k].texCoord = kTexCoords[k];
    }
    int* index = &indices_[static_cast<size_t>(i) * 6];
    const int base = i * 4;
    // Two triangles share the edge between corners 1 and 2; particle 2 starts at vertex 8 and
    // gives 8, 9, 10, 10, 9, 11.
    for (int k : {0, 1, 2, 2, 1, 3}) *index++ = base + k;
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform, uint32_t) {
  if (count_ == 0 || !renderer.isActive()) return;
  AffineTransform drawTransform = transform;
  if (positionType_ == PositionType::FREE) {
    // Free particles live in the design area: undo this node's whole transform, so a
    // trail stays behind a moving emitter whatever its parent is.
    const AffineTransform world = getNodeToWorldTransform();
    // A zero determinant, as from a zero scale, has no inverse, so nothing is drawn.
    if (world.a * world.d - world.b * world.c == 0) return;
    drawTransform = transform.concat(world.inverted());
  }
  // Must come before buildVertices, which reads the positions, sizes and colours that settle
  // brings up to date.
  settle();
  buildVertices();
  renderer.drawTriangles(texture_, vertices_, indices_, drawTransform, config_.blend);
}

}  // namespace engine
