/*
 * Turns elapsed time into progress and applies it to a node. step() advances the clock and calls
 * update() with a value that ends at exactly 1, and each action blends from a start value to its
 * end. Start values are read from the target in startWithTarget(), not in create(), so an action
 * picks up the node as it is when it begins. An ease may call update() directly with values beyond
 * 0..1.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/action/AutoreleaseOrNull.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Rounds to the nearest byte and clamps, since an overshooting ease can leave the range: 100 to
// 250 at t 1.1 is 265 and becomes 255, where a bare cast could not hold it.
uint8_t lerpByte(uint8_t from, uint8_t to, float t) {
  const float v = from + (static_cast<float>(to) - from) * t;
  return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

}  // namespace

bool ActionInterval::initWithDuration(float duration) {
  // Written as a negated comparison so that NaN is refused along with negative values. Zero is
  // allowed.
  if (!(duration >= 0) || !std::isfinite(duration)) return false;
  duration_ = duration;
  return true;
}

void ActionInterval::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  elapsed_ = 0;
  firstTick_ = true;
}

void ActionInterval::step(float dt) {
  // The first step ignores dt and applies progress 0, so time that passed before the action began
  // is not counted. With duration 2 and steps of 0.5 the progress runs 0, 0.25, 0.5, 0.75, 1.
  if (firstTick_) {
    firstTick_ = false;
    elapsed_ = 0;
  } else {
    elapsed_ += dt;
  }
  // Stays 1 for a zero duration and once the end is within the tolerance. isDone() makes the same
  // comparison, so an action stepped to its end has been given exactly 1.
  float t = 1;
  if (duration_ > 0 && elapsed_ + kTimeTolerance < duration_) {
    t = std::max(0.0f, elapsed_ / duration_);
  }
  update(t);
}

bool ActionInterval::isDone() const {
  // The firstTick_ test keeps a zero-length action from counting as done before its only update
  // has run.
  return !firstTick_ && elapsed_ + kTimeTolerance >= duration_;
}

MoveTo* MoveTo::create(float duration, const Vec2& position) {
  auto* a = new MoveTo();
  a->end_ = position;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

MoveTo* MoveTo::clone() const { return create(duration_, end_); }

void MoveTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getPosition();
}

void MoveTo::update(float t) {
  if (!target_) return;
  // Exactly on the end at progress 1; eases may pass beyond it before.
  target_->setPosition(t == 1 ? end_ : start_ + (end_ - start_) * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
  auto* a = new MoveBy();
  a->delta_ = delta;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }

void MoveBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = previous_ = target->getPosition();
}

void MoveBy::update(float t) {
  if (!target_) return;
  // Any movement made by others since the last update is added to the start, so several moves can
  // act on one node. From 0 with delta 100, t 0.5 puts it at 50; if something shifts it to 60, t
  // 0.6 gives start 10 and position 70.
  start_ += target_->getPosition() - previous_;
  previous_ = start_ + delta_ * t;
  target_->setPosition(previous_);
}

ScaleTo* ScaleTo::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleTo();
  a->endX_ = scaleX;
  a->endY_ = scaleY;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

void ScaleTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  startX_ = target->getScaleX();
  startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
  if (!target_) return;
  // The end scale is written as given, free of the rounding in the blend below.
  if (t == 1) {
    target_->setScale(endX_, endY_);
    return;
  }
  target_->setScale(startX_ + (endX_ - startX_) * t, startY_ + (endY_ - startY_) * t);
}

ScaleBy* ScaleBy::create(float duration, float scale) { return create(duration, scale, scale); }

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
  auto* a = new ScaleBy();
  a->factorX_ = scaleX;
  a->factorY_ = scaleY;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

ScaleBy* ScaleBy::clone() const { return create(duration_, factorX_, factorY_); }

void ScaleBy::startWithTarget(Node* target) {
  // The base call has to come first: it reads the start scale that the factors multiply. Starting
  // again works the end out anew, so a scale of 2 with factor 1.5 goes to 3 and on a second run to
  // 4.5.
  ScaleTo::startWithTarget(target);
  endX_ = startX_ * factorX_;
  endY_ = startY_ * factorY_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
  auto* a = new RotateTo();
  a->end_ = degrees;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

void RotateTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (!target) return;
  start_ = target->getRotation();
  // Picks the shorter way round. From 350 to 10 the difference is -340, which becomes +20, so the
  // node turns forward through 360. A difference of exactly 180 keeps its sign.
  delta_ = std::fmod(end_ - start_, 360.0f);
  if (delta_ > 180) delta_ -= 360;
  if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
  if (!target_) return;
  // The last update writes end_ itself, so the example above finishes at 10 and not at 370.
  target_->setRotation(t == 1 ? end_ : start_ + delta_ * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
  auto* a = new RotateBy();
  a->delta_ = degrees;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

RotateBy* RotateBy::clone() const { return create(duration_, delta_); }

void RotateBy::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getRotation();
}

void RotateBy::update(float t) {
  // The angle is not reduced, so 720 makes two full turns. Unlike MoveBy, it overwrites rotation
  // set by others meanwhile.
  if (target_) target_->setRotation(start_ + delta_ * t);
}

FadeTo* FadeTo::create(float duration, uint8_t opacity) {
  auto* a = new FadeTo();
  a->end_ = opacity;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

FadeTo* FadeTo::clone() const { return create(duration_, end_); }

void FadeTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getOpacity();
}

void FadeTo::update(float t) {
  if (target_) target_->setOpacity(lerpByte(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
  auto* a = new FadeIn();
  a->end_ = 255;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

FadeIn* FadeIn::clone() const { return create(duration_); }

FadeOut* FadeOut::create(float duration) {
  auto* a = new FadeOut();
  a->end_ = 0;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

FadeOut* FadeOut::clone() const { return create(duration_); }

TintTo* TintTo::create(float duration, const Color3B& color) {
  auto* a = new TintTo();
  a->end_ = color;
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
  return create(duration, Color3B{r, g, b});
}

TintTo* TintTo::clone() const { return create(duration_, end_); }

void TintTo::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) start_ = target->getColor();
}

void TintTo::update(float t) {
  if (!target_) return;
  target_->setColor({lerpByte(start_.r, end_.r, t), lerpByte(start_.g, end_.g, t),
                     lerpByte(start_.b, end_.b, t)});
}

Blink* Blink::create(float duration, unsigned blinks) {
  auto* a = new Blink();
  a->blinks_ = blinks;
  // Zero blinks are refused because update() divides by the count.
  return autoreleaseOrNull(a, blinks > 0 && a->initWithDuration(duration));
}

Blink* Blink::clone() const { return create(duration_, blinks_); }

void Blink::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  if (target) originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  // Each blink is half hidden, then half shown.
  const float slice = 1.0f / static_cast<float>(blinks_);
  // With 2 blinks a slice is 0.5: hidden up to t 0.25, shown until 0.5, then again. The state at t
  // 1 does not matter, as stop() restores the visibility.
  target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
  // Must come before the base stop(), which forgets the target. It also covers a blink stopped
  // halfway, which could otherwise leave the node hidden.
  if (target_) target_->setVisible(originalVisible_);
  ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) {
  auto* a = new DelayTime();
  return autoreleaseOrNull(a, a->initWithDuration(duration));
}

DelayTime* DelayTime::clone() const { return create(duration_); }

}  // namespace engine
