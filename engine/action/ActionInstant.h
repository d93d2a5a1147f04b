// Actions without duration: they do their work on their first step (or when a sequence
// reaches them) and are done. Each create() returns an autoreleased action.
#pragma once

#include <functional>

#include "engine/action/Action.h"

namespace engine {

class ActionInstant : public FiniteTimeAction {
 public:
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }
  ActionInstant* clone() const override { return nullptr; }

 private:
  bool done_ = false;
};

class CallFunc : public ActionInstant {
 public:
  // Null for an empty function.
  static CallFunc* create(std::function<void()> function);
  void update(float t) override;
  CallFunc* clone() const override;

 private:
  std::function<void()> function_;
};

// Hands the function the node that runs the action.
class CallFuncN : public ActionInstant {
 public:
  // Null for an empty function.
  static CallFuncN* create(std::function<void(Node*)> function);
  void update(float t) override;
  CallFuncN* clone() const override;

 private:
  std::function<void(Node*)> function_;
};

class Show : public ActionInstant {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
};

class Hide : public ActionInstant {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
};

// Removes the target from its parent, stopping its actions and timers.
class RemoveSelf : public ActionInstant {
 public:
  static RemoveSelf* create();
  void update(float t) override;
  RemoveSelf* clone() const override;
};

}  // namespace engine
