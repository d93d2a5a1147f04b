// Wrappers that run an inner action with reshaped progress: same duration, different
// pace. Each create() returns an autoreleased action, null for a null inner action or a
// rate or period that is not positive. Every curve starts at 0 and ends at exactly 1.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class ActionEase : public ActionInterval {
 public:
  ~ActionEase() override;

  ActionInterval* getInnerAction() const { return inner_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;

 protected:
  bool initWithAction(ActionInterval* inner);
  // Maps linear progress to eased progress.
  virtual float ease(float t) const = 0;

  ActionInterval* inner_ = nullptr;
};

// Slow start: t^rate.
class EaseIn : public ActionEase {
 public:
  static EaseIn* create(ActionInterval* inner, float rate);
  EaseIn* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  float rate_ = 1;
};

// Slow end: t^(1/rate).
class EaseOut : public ActionEase {
 public:
  static EaseOut* create(ActionInterval* inner, float rate);
  EaseOut* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  float rate_ = 1;
};

class EaseSineOut : public ActionEase {
 public:
  static EaseSineOut* create(ActionInterval* inner);
  EaseSineOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// Overshoots the end a little, then settles on it.
class EaseBackOut : public ActionEase {
 public:
  static EaseBackOut* create(ActionInterval* inner);
  EaseBackOut* clone() const override;

 protected:
  float ease(float t) const override;
};

// Springs past the end and oscillates into it; period is in units of the duration.
class EaseElasticOut : public ActionEase {
 public:
  static EaseElasticOut* create(ActionInterval* inner, float period = 0.3f);
  EaseElasticOut* clone() const override;

 protected:
  float ease(float t) const override;

 private:
  float period_ = 0.3f;
};

}  // namespace engine
