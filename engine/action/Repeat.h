// Runs an action a number of times, or for ever, starting it afresh for each round.
// Holds a reference to the inner action.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class Repeat : public ActionInterval {
 public:
  // Null for a null action or zero times.
  static Repeat* create(FiniteTimeAction* action, unsigned times);
  ~Repeat() override;

  FiniteTimeAction* getInnerAction() const { return inner_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;

 private:
  FiniteTimeAction* inner_ = nullptr;
  unsigned times_ = 1;
  unsigned completed_ = 0;
  bool innerRunning_ = false;
};

// Never done. An inner action without duration runs once a frame; otherwise the time left
// over at the end of a round goes into the next one.
class RepeatForever : public ActionInterval {
 public:
  // Null for a null action.
  static RepeatForever* create(FiniteTimeAction* action);
  ~RepeatForever() override;

  FiniteTimeAction* getInnerAction() const { return inner_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  void stop() override;
  RepeatForever* clone() const override;

 private:
  // Ends the inner action's round and starts the next; false when this action was stopped
  // meanwhile.
  bool finishRound();

  FiniteTimeAction* inner_ = nullptr;
};

}  // namespace engine
