/*
 * Runs child actions over one shared clock, each at its own pace. create takes the longest
 * duration as the total, and update turns progress into seconds and gives each unfinished child
 * its own fraction. finished_ records which children have been stopped, so that update and stop
 * between them end each one once per run.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/action/ActionList.h"
#include "engine/action/AutoreleaseOrNull.h"

namespace engine {

Spawn* Spawn::createWithList(std::initializer_list<FiniteTimeAction*> list) {
  return create(withoutTerminator(list));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
  if (!isValidActionList(actions)) return nullptr;
  auto* s = new Spawn();
  float longest = 0;
  for (FiniteTimeAction* action : actions) {
    action->retain();
    s->actions_.push_back(action);
    longest = std::max(longest, action->getDuration());
  }
  return autoreleaseOrNull(s, s->initWithDuration(longest));
}

Spawn::~Spawn() {
  for (FiniteTimeAction* action : actions_) action->release();
}

Spawn* Spawn::clone() const {
  std::vector<FiniteTimeAction*> copies = cloneActions(actions_);
  return copies.empty() ? nullptr : create(copies);
}

void Spawn::startWithTarget(Node* target) {
  ActionInterval::startWithTarget(target);
  // Clears the marks of an earlier run; without this a restarted spawn would skip its children.
  finished_.assign(actions_.size(), false);
  for (FiniteTimeAction* action : actions_) action->startWithTarget(target);
}

void Spawn::update(float t) {
  const float now = t * duration_;
  // Each call below may run game code that stops this spawn (target_ becomes null).
  for (size_t i = 0; i < actions_.size() && target_; ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* action = actions_[i];
    const float length = action->getDuration();
    // With durations 1 and 4, t = 0.5 is 2 s: the first child gets 1 and is stopped, the second
    // gets 0.5.
    if (t < 1 && now + kTimeTolerance < length) {
      action->update(now / length);
      continue;
    }
    action->update(1);
    if (!target_) return;
    finished_[i] = true;
    action->stop();
  }
}

void Spawn::stop() {
  for (size_t i = 0; i < finished_.size(); ++i) {
    if (finished_[i]) continue;
    // Marked first, so a nested stop() does not stop the same child twice.
    finished_[i] = true;
    actions_[i]->stop();
  }
  ActionInterval::stop();
}

}  // namespace engine
