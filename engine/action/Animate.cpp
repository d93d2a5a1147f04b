/*
 * Turns progress into a frame index and shows that frame on a sprite. startWithTarget() finds the
 * sprite and retains the frame it has, update() changes the frame only when the index differs from
 * the last one shown, and stop() can put the original back before releasing it.
 */
#include "engine/action/Animate.h"

#include "engine/action/Animation.h"
#include "engine/action/AutoreleaseOrNull.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

// Progress that lands on a frame boundary by summing frame times must show that frame.
constexpr float kFrameTolerance = 1e-4f;

}  // namespace

Animate* Animate::create(Animation* animation) {
  if (!animation) return nullptr;
  auto* a = new Animate();
  animation->retain();
  a->animation_ = animation;
  return autoreleaseOrNull(a, a->initWithDuration(animation->getDuration()));
}

Animate::~Animate() {
  safeRelease(originalFrame_);
  safeRelease(animation_);
}

Animate* Animate::clone() const { return create(animation_); }

void Animate::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  safeRelease(originalFrame_);
  shownIndex_ = -1;
  sprite_ = dynamic_cast<Sprite*>(target);
  if (!sprite_) return;
  originalFrame_ = sprite_->getSpriteFrame();
  if (originalFrame_) originalFrame_->retain();
}

bool Animate::isDone() const { return !sprite_ || ActionInterval::isDone(); }

void Animate::update(float t) {
  const auto& frames = animation_->getFrames();
  if (!sprite_ || frames.empty()) return;
  const auto count = static_cast<long long>(frames.size());
  // Progress 1 holds the last frame, where the modulo below would wrap to frame 0. With 4 frames
  // and 2 loops, t = 0.625 gives position 5 and so frame 1 of the second loop; the tolerance makes
  // 4.99995 count as 5 too.
  long long index = count - 1;
  if (t < 1) {
    const float position =
        t * static_cast<float>(animation_->getLoops()) * static_cast<float>(count);
    index = static_cast<long long>(position + kFrameTolerance) % count;
  }
  if (index == shownIndex_) return;
  shownIndex_ = index;
  sprite_->setSpriteFrame(frames[static_cast<size_t>(index)]);
}

void Animate::stop() {
  // Cast again: while the node is being destroyed it is no longer a sprite.
  Sprite* sprite = dynamic_cast<Sprite*>(target_);
  if (sprite && originalFrame_ && animation_->getRestoreOriginalFrame()) {
    sprite->setSpriteFrame(originalFrame_);
  }
  safeRelease(originalFrame_);
  sprite_ = nullptr;
  ActionInterval::stop();
}

}  // namespace engine
