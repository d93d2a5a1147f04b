/*
 * Stores the frames, delay and loop count of an animation and derives its total duration from
 * them, keeping the delay finite and not negative and the loops above zero.
 */
#include "engine/action/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SpriteFrame.h"

namespace engine {

Animation* Animation::create() {
  auto* a = new Animation();
  a->autorelease();
  return a;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                             unsigned loops) {
  // Tested before anything is allocated; a NaN or infinite delay is refused as well.
  if (!(delay >= 0) || !std::isfinite(delay) || loops == 0) return nullptr;
  Animation* a = create();
  for (SpriteFrame* frame : frames) a->addSpriteFrame(frame);
  a->delayPerUnit_ = delay;
  a->loops_ = loops;
  return a;
}

Animation::~Animation() {
  for (SpriteFrame* frame : frames_) frame->release();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
  if (!frame) return;
  frame->retain();
  frames_.push_back(frame);
}

void Animation::addSpriteFrameWithFile(const std::string& filename) {
  addSpriteFrame(SpriteFrame::create(filename));
}

void Animation::setDelayPerUnit(float seconds) {
  // NaN and infinity become 0, so they cannot reach getDuration().
  delayPerUnit_ = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0;
}

void Animation::setLoops(unsigned loops) {
  if (loops > 0) loops_ = loops;
}

float Animation::getDuration() const {
  // Four frames at 0.1 s played 3 times last 1.2 s; without frames the result is 0.
  return static_cast<float>(frames_.size()) * delayPerUnit_ * static_cast<float>(loops_);
}

}  // namespace engine
