/*
 * Plays child actions in turn on one timeline. create fixes when each child starts, and update
 * turns overall progress into seconds, then starts, advances and stops the children that moment
 * has reached. current_ and currentStarted_ keep the position between frames, and stop uses them
 * to end just the child that is running.
 */
#include "engine/action/Sequence.h"

#include "engine/action/ActionList.h"
#include "engine/action/AutoreleaseOrNull.h"

namespace engine {

Sequence* Sequence::createWithList(std::initializer_list<FiniteTimeAction*> list) {
  return create(withoutTerminator(list));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  if (!isValidActionList(actions)) return nullptr;
  auto* s = new Sequence();
  float total = 0;
  for (FiniteTimeAction* action : actions) {
    action->retain();
    s->actions_.push_back(action);
    // Durations 1, 0 and 2 give starts 0, 1 and 1 and a total of 3.
    s->starts_.push_back(total);
    total += action->getDuration();
  }
  return autoreleaseOrNull(s, s->initWithDuration(total));
}

Sequence::~Sequence() {
  for (FiniteTimeAction* action : actions_) action->release();
}

Sequence* Sequence::clone() const {
  std::vector<FiniteTimeAction*> copies = cloneActions(actions_);
  return copies.empty() ? nullptr : create(copies);
}

void Sequence::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
}

void Sequence::update(float t) {
  const float now = t * duration_;
  // Each call below may run game code that stops this sequence (target_ becomes null).
  while (target_ && current_ < actions_.size()) {
    FiniteTimeAction* action = actions_[current_];
    const float start = starts_[current_];
    const float length = action->getDuration();
    if (t < 1 && now + kTimeTolerance < start) return;
    if (!currentStarted_) {
      // Set before the call, so that a stop() made inside it also stops this child.
      currentStarted_ = true;
      action->startWithTarget(target_);
      continue;
    }
    if (t < 1 && now + kTimeTolerance < start + length) {
      // An action of zero length never gets here, so the division is defined. With durations 1 and
      // 2, t = 0.5 is 1.5 s: the first child ends and the second gets 0.25.
      action->update((now - start) / length);
      return;
    }
    action->update(1);
    if (!target_) return;
    currentStarted_ = false;
    action->stop();
    ++current_;
  }
}

void Sequence::stop() {
  if (currentStarted_ && current_ < actions_.size()) {
    currentStarted_ = false;
    actions_[current_]->stop();
  }
  ActionInterval::stop();
}

}  // namespace engine
