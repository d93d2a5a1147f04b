// Plays an animation on a sprite: frame i shows once the progress through a loop passes
// i / frames. Lasts frames x delay x loops. On a target that is not a sprite it does
// nothing and is done at once. Holds a reference to the animation.
#pragma once

#include "engine/action/ActionInterval.h"

namespace engine {

class Animation;
class SpriteFrame;
class Sprite;

class Animate : public ActionInterval {
 public:
  // Null for a null animation.
  static Animate* create(Animation* animation);
  ~Animate() override;

  Animation* getAnimation() const { return animation_; }
  void startWithTarget(Node* target) override;
  void update(float t) override;
  // Gives the sprite its original frame back when the animation asks for it.
  void stop() override;
  bool isDone() const override;
  Animate* clone() const override;

 private:
  Animation* animation_ = nullptr;
  Sprite* sprite_ = nullptr;
  // The sprite's frame when the action started (retained).
  SpriteFrame* originalFrame_ = nullptr;
  long long shownIndex_ = -1;
};

}  // namespace engine
