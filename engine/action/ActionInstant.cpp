/*
 * Does one-off work in a single step: step() marks the action done and calls update(), where each
 * subclass changes its target or calls its function. Starting it again clears the mark, so an
 * action can be run more than once.
 */
#include "engine/action/ActionInstant.h"

#include "engine/action/AutoreleaseOrNull.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionInstant::startWithTarget(Node* target) {
  FiniteTimeAction::startWithTarget(target);
  done_ = false;
}

void ActionInstant::step(float) {
  // Set before update(), because the work may release this action; nothing here touches a member
  // afterwards.
  done_ = true;
  update(1);
}

CallFunc* CallFunc::create(std::function<void()> function) {
  auto* a = new CallFunc();
  // Tested before the move, which leaves the source function in an unspecified state.
  const bool ok = static_cast<bool>(function);
  a->function_ = std::move(function);
  return autoreleaseOrNull(a, ok);
}

CallFunc* CallFunc::clone() const { return create(function_); }

void CallFunc::update(float) {
  // A copy: the call may release the last reference to this action.
  std::function<void()> function = function_;
  function();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
  auto* a = new CallFuncN();
  const bool ok = static_cast<bool>(function);
  a->function_ = std::move(function);
  return autoreleaseOrNull(a, ok);
}

CallFuncN* CallFuncN::clone() const { return create(function_); }

void CallFuncN::update(float) {
  if (!target_) return;
  // Copied for the same reason as in CallFunc::update().
  std::function<void(Node*)> function = function_;
  function(target_);
}

Show* Show::create() { return autoreleaseOrNull(new Show(), true); }
Show* Show::clone() const { return create(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}

Hide* Hide::create() { return autoreleaseOrNull(new Hide(), true); }
Hide* Hide::clone() const { return create(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}

RemoveSelf* RemoveSelf::create() { return autoreleaseOrNull(new RemoveSelf(), true); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
void RemoveSelf::update(float) {
  // Cleanup stops this action and forgets target_, so keep the node in hand.
  Node* target = target_;
  if (target) target->removeFromParentAndCleanup(true);
}

}  // namespace engine
