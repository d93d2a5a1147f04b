/*
 * Bends the pace of a wrapped action. The wrapper keeps the clock as an ActionInterval, and its
 * update() sends the progress through the subclass's ease() to the inner action's update(), not
 * its step(). Start and stop are passed on, so the inner action can read its start values and
 * clean up. The wrapper holds a reference to it from init to destruction.
 */
#include "engine/action/ActionEase.h"

#include <cmath>

#include "engine/action/AutoreleaseOrNull.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// How far EaseBackOut overshoots: about 10 % of the distance.
constexpr float kBackOvershoot = 1.70158f;

}  // namespace

ActionEase::~ActionEase() { safeRelease(inner_); }

bool ActionEase::initWithAction(ActionInterval* inner) {
  if (!inner) return false;
  inner->retain();
  inner_ = inner;
  // The duration is copied once; changing the inner action's later has no effect here.
  return initWithDuration(inner->getDuration());
}

void ActionEase::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

// The ends skip the curve, so rounding cannot spoil them: MoveTo, for one, tests for exactly 1.
void ActionEase::update(float t) { inner_->update(t <= 0 || t >= 1 ? t : ease(t)); }

void ActionEase::stop() {
  inner_->stop();
  ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* inner, float rate) {
  auto* a = new EaseIn();
  a->rate_ = rate;
  return autoreleaseOrNull(a, rate > 0 && a->initWithAction(inner));
}

EaseIn* EaseIn::clone() const {
  ActionInterval* copy = inner_->clone();
  return copy ? create(copy, rate_) : nullptr;
}

float EaseIn::ease(float t) const { return std::pow(t, rate_); }

EaseOut* EaseOut::create(ActionInterval* inner, float rate) {
  auto* a = new EaseOut();
  a->rate_ = rate;
  return autoreleaseOrNull(a, rate > 0 && a->initWithAction(inner));
}

EaseOut* EaseOut::clone() const {
  ActionInterval* copy = inner_->clone();
  return copy ? create(copy, rate_) : nullptr;
}

float EaseOut::ease(float t) const { return std::pow(t, 1 / rate_); }

EaseSineOut* EaseSineOut::create(ActionInterval* inner) {
  auto* a = new EaseSineOut();
  return autoreleaseOrNull(a, a->initWithAction(inner));
}

EaseSineOut* EaseSineOut::clone() const {
  ActionInterval* copy = inner_->clone();
  return copy ? create(copy) : nullptr;
}

float EaseSineOut::ease(float t) const { return std::sin(t * kPi / 2); }

EaseBackOut* EaseBackOut::create(ActionInterval* inner) {
  auto* a = new EaseBackOut();
  return autoreleaseOrNull(a, a->initWithAction(inner));
}

EaseBackOut* EaseBackOut::clone() const {
  ActionInterval* copy = inner_->clone();
  return copy ? create(copy) : nullptr;
}

// u runs from -1 to 0. At t 0.5 the result is about 1.088, already past the end.
float EaseBackOut::ease(float t) const {
  const float u = t - 1;
  return u * u * ((kBackOvershoot + 1) * u + kBackOvershoot) + 1;
}

EaseElasticOut* EaseElasticOut::create(ActionInterval* inner, float period) {
  auto* a = new EaseElasticOut();
  a->period_ = period;
  return autoreleaseOrNull(a, period > 0 && a->initWithAction(inner));
}

EaseElasticOut* EaseElasticOut::clone() const {
  ActionInterval* copy = inner_->clone();
  return copy ? create(copy, period_) : nullptr;
}

float EaseElasticOut::ease(float t) const {
  const float shift = period_ / 4;
  return std::pow(2.0f, -10 * t) * std::sin((t - shift) * 2 * kPi / period_) + 1;
}

}  // namespace engine
