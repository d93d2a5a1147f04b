// Actions that take time: the base that turns steps into progress, and the actions that
// move, scale, rotate, fade, tint, blink or wait. Each create() returns an autoreleased
// action, or null on bad arguments (a negative duration).
#pragma once

#include <cstdint>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

// Progress is elapsed / duration, clamped to 1. The first step after starting applies
// progress 0: the time before it belongs to the frame in which the action was added.
// A duration of 0 completes on the first step.
class ActionInterval : public FiniteTimeAction {
 public:
  float getElapsed() const { return elapsed_; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override;
  ActionInterval* clone() const override { return nullptr; }

 protected:
  // Frame times summed up to a duration must not miss it by rounding: six frames of
  // 1/60 s complete a 0.1 s action.
  static constexpr float kTimeTolerance = 1e-6f;

  bool initWithDuration(float duration);

  float elapsed_ = 0;
  bool firstTick_ = true;
};

class MoveTo : public ActionInterval {
 public:
  static MoveTo* create(float duration, const Vec2& position);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveTo* clone() const override;

 private:
  Vec2 start_;
  Vec2 end_;
};

// Moves by a delta; movement made by others meanwhile is kept, so several can run at once.
class MoveBy : public ActionInterval {
 public:
  static MoveBy* create(float duration, const Vec2& delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;

 private:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

class ScaleTo : public ActionInterval {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;

 protected:
  float startX_ = 1;
  float startY_ = 1;
  float endX_ = 1;
  float endY_ = 1;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float scale);
  static ScaleBy* create(float duration, float scaleX, float scaleY);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;

 private:
  float factorX_ = 1;
  float factorY_ = 1;
};

// Turns the short way round and ends exactly on the given angle (clockwise degrees).
class RotateTo : public ActionInterval {
 public:
  static RotateTo* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;

 private:
  float end_ = 0;
  float start_ = 0;
  float delta_ = 0;
};

// Clockwise degrees.
class RotateBy : public ActionInterval {
 public:
  static RotateBy* create(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;

 private:
  float delta_ = 0;
  float start_ = 0;
};

class FadeTo : public ActionInterval {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;

 protected:
  uint8_t start_ = 255;
  uint8_t end_ = 255;
};

// From the current opacity to fully opaque.
class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
};

// From the current opacity to fully transparent.
class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
 public:
  static TintTo* create(float duration, const Color3B& color);
  static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  TintTo* clone() const override;

 private:
  Color3B start_;
  Color3B end_;
};

// Toggles visibility `blinks` times over the duration; stopping restores the visibility
// the target had when the action started.
class Blink : public ActionInterval {
 public:
  static Blink* create(float duration, unsigned blinks);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Blink* clone() const override;

 private:
  unsigned blinks_ = 1;
  bool originalVisible_ = true;
};

class DelayTime : public ActionInterval {
 public:
  static DelayTime* create(float duration);
  DelayTime* clone() const override;
};

}  // namespace engine
