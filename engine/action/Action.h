// The base of every action: something a node runs over time.
#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  virtual void startWithTarget(Node* target);
  // Called once when the action ends or is stopped; forgets the target.
  virtual void stop();
  virtual bool isDone() const;
  // Advances by dt seconds.
  virtual void step(float dt);
  // Applies progress t in 0..1.
  virtual void update(float t);
  // An unstarted copy (autoreleased); null for an action that cannot be copied.
  virtual Action* clone() const { return nullptr; }

  Node* getTarget() const { return target_; }
  Node* getOriginalTarget() const { return originalTarget_; }
  int getTag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  Action() = default;

  Node* target_ = nullptr;
  Node* originalTarget_ = nullptr;
  int tag_ = INVALID_TAG;
};

class FiniteTimeAction : public Action {
 public:
  float getDuration() const { return duration_; }
  void setDuration(float d) { duration_ = d; }
  FiniteTimeAction* clone() const override { return nullptr; }

 protected:
  float duration_ = 0;
};

}  // namespace engine
