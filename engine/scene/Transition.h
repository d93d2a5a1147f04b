// Scenes that hand over from the running scene (the out-scene) to a new one (the
// in-scene) over a duration. The in-scene has entered when the transition starts and
// the out-scene leaves when it ends; then the director runs the in-scene. Neither scene
// is a child of the transition: it draws them itself. No input is delivered meanwhile.
#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Scene.h"

namespace engine {

class LayerColor;

class TransitionScene : public Scene {
 public:
  static TransitionScene* create(float duration, Scene* scene);
  ~TransitionScene() override;
  // Fails for a null scene or the scene that runs already.
  virtual bool initWithDuration(float duration, Scene* scene);

  Scene* getInScene() const { return inScene_; }
  Scene* getOutScene() const { return outScene_; }
  float getDuration() const { return duration_; }
  // 0 at the start, 1 once finished.
  float getProgress() const { return progress_; }

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  // The out-scene under the in-scene.
  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  TransitionScene() = default;
  // Places what the transition moves for a progress in [0, 1].
  virtual void applyProgress(float progress);

  Scene* inScene_ = nullptr;
  Scene* outScene_ = nullptr;
  float duration_ = 0;

 private:
  void finish();

  float elapsed_ = 0;
  float progress_ = 0;
  bool finished_ = false;
  bool dispatcherWasEnabled_ = true;
};

// A colour covers the out-scene during the first half, then uncovers the in-scene.
class TransitionFade : public TransitionScene {
 public:
  static TransitionFade* create(float duration, Scene* scene);
  static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
  bool initWithDuration(float duration, Scene* scene) override;
  bool initWithDuration(float duration, Scene* scene, const Color3B& color);

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  TransitionFade() = default;
  void applyProgress(float progress) override;

 private:
  LayerColor* curtain_ = nullptr;
};

// The in-scene slides in from the right edge over the out-scene, which stays put.
class TransitionSlideInR : public TransitionScene {
 public:
  static TransitionSlideInR* create(float duration, Scene* scene);

 protected:
  TransitionSlideInR() = default;
  void applyProgress(float progress) override;
};

}  // namespace engine
