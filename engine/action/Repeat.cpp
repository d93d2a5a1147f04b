/*
 * Plays an inner action round after round, with two ways of keeping time. Repeat derives the
 * current round from its overall progress, while RepeatForever overrides step() and keeps the time
 * spent in the current round in elapsed_. Both recheck target_ after inner calls that may have
 * stopped them.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

#include "engine/action/AutoreleaseOrNull.h"

namespace engine {

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
  if (!action || times == 0) return nullptr;
  auto* r = new Repeat();
  action->retain();
  r->inner_ = action;
  r->times_ = times;
  return autoreleaseOrNull(r, r->initWithDuration(action->getDuration() * times));
}

Repeat::~Repeat() { safeRelease(inner_); }

Repeat* Repeat::clone() const {
  FiniteTimeAction* copy = inner_->clone();
  return copy ? create(copy, times_) : nullptr;
}

void Repeat::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  completed_ = 0;
  innerRunning_ = false;
}

void Repeat::update(float t) {
  const float round = inner_->getDuration();
  // With a 0.5 s inner action run 3 times, t = 0.8 gives now = 1.2: rounds 0 and 1 are run to
  // their end if still open, and round 2 gets progress 0.4.
  const float now = t * duration_;
  // Each call below may run game code that stops this action (target_ becomes null).
  while (target_ && completed_ < times_) {
    if (!innerRunning_) {
      innerRunning_ = true;
      inner_->startWithTarget(target_);
      continue;
    }
    const float roundStart = round * static_cast<float>(completed_);
    // At t = 1 all remaining rounds finish whatever the rounding. A round of length 0 fails this
    // test too, so the division is not reached.
    if (t < 1 && now + kTimeTolerance < roundStart + round) {
      inner_->update(std::clamp((now - roundStart) / round, 0.0f, 1.0f));
      return;
    }
    inner_->update(1);
    if (!target_) return;
    // Cleared before the inner stop(), so that stopping this action from there does not stop the
    // inner one twice.
    innerRunning_ = false;
    inner_->stop();
    ++completed_;
  }
}

void Repeat::stop() {
  if (innerRunning_) {
    innerRunning_ = false;
    inner_->stop();
  }
  ActionInterval::stop();
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
  if (!action) return nullptr;
  auto* r = new RepeatForever();
  action->retain();
  r->inner_ = action;
  return autoreleaseOrNull(r, true);
}

RepeatForever::~RepeatForever() { safeRelease(inner_); }

RepeatForever* RepeatForever::clone() const {
  FiniteTimeAction* copy = inner_->clone();
  return copy ? create(copy) : nullptr;
}

void RepeatForever::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  if (firstTick_) {
    firstTick_ = false;
  } else {
    elapsed_ += dt;
  }
  const float round = inner_->getDuration();
  // Rounds shorter than the rounding tolerance could never use the time up.
  if (round <= kTimeTolerance) {
    finishRound();
    return;
  }
  while (elapsed_ + kTimeTolerance >= round) {
    if (!finishRound()) return;
    // With 0.5 s rounds, 1.2 s finishes two and leaves 0.2 s. The tolerance can end a round
    // slightly early, hence the clamp at 0.
    elapsed_ = std::max(0.0f, elapsed_ - round);
  }
  inner_->update(elapsed_ / round);
}

bool RepeatForever::finishRound() {
  inner_->update(1);
  if (!target_) return false;
  inner_->stop();
  inner_->startWithTarget(target_);
  return target_ != nullptr;
}

void RepeatForever::stop() {
  inner_->stop();
  ActionInterval::stop();
}

}  // namespace engine
