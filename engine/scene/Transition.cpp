/*
 * Runs two scenes side by side while it is itself the running scene. Init picks and retains both
 * scenes, onEnter blocks input and starts the in-scene, and update advances the progress that
 * applyProgress turns into a visual change. At full progress finish asks the director for the
 * in-scene, and the resulting onExit shuts down the out-scene and restores input. Subclasses
 * change the look by overriding applyProgress or draw.
 */
#include "engine/scene/Transition.h"

#include <algorithm>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine {

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
  auto* t = new TransitionScene();
  if (t->initWithDuration(duration, scene)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

TransitionScene::~TransitionScene() {
  safeRelease(inScene_);
  safeRelease(outScene_);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
  if (!scene || !Scene::init()) return false;
  Scene* out = Director::getInstance()->getRunningScene();
  // A transition that replaces another one hands over from that one's in-scene.
  if (auto* running = dynamic_cast<TransitionScene*>(out)) out = running->getInScene();
  if (scene == out) return false;
  // With no scene running yet, an empty one stands in, so the later code can use outScene_ without
  // null checks.
  if (!out) out = Scene::create();
  if (!out) return false;
  inScene_ = scene;
  inScene_->retain();
  outScene_ = out;
  outScene_->retain();
  duration_ = std::max(0.0f, duration);
  return true;
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  EventDispatcher* dispatcher = getEventDispatcher();
  // Remembered so that onExit restores the earlier state: input that was already off before the
  // transition stays off after it.
  dispatcherWasEnabled_ = dispatcher->isEnabled();
  dispatcher->setEnabled(false);
  // Must precede the in-scene's onEnter, so that it enters at its starting place, for a slide
  // beyond the right edge.
  applyProgress(0);
  inScene_->onEnter();
  outScene_->onExitTransitionDidStart();
  scheduleUpdate();
}

void TransitionScene::onExit() {
  Scene::onExit();
  // The exit can come before the duration is over, when another scene replaces this one. Forcing
  // the end state keeps the in-scene from staying half moved.
  progress_ = 1;
  applyProgress(1);
  outScene_->onExit();
  outScene_->cleanup();
  getEventDispatcher()->setEnabled(dispatcherWasEnabled_);
  inScene_->onEnterTransitionDidFinish();
}

void TransitionScene::update(float dt) {
  if (finished_) return;
  elapsed_ += dt;
  // A duration of 0 completes on the first update and avoids the division.
  progress_ = duration_ > 0 ? std::min(1.0f, elapsed_ / duration_) : 1.0f;
  applyProgress(progress_);
  if (progress_ >= 1) finish();
}

void TransitionScene::finish() {
  finished_ = true;
  unscheduleUpdate();
  // The switch happens at the start of the next frame; a scene asked for meanwhile wins.
  Director* director = Director::getInstance();
  if (!director->getNextScene()) director->replaceScene(inScene_);
}

void TransitionScene::applyProgress(float) {}

void TransitionScene::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  outScene_->visit(renderer, transform, flags);
  inScene_->visit(renderer, transform, flags);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
  return create(duration, scene, Color3B::black());
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
  auto* t = new TransitionFade();
  if (t->initWithDuration(duration, scene, color)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
  return initWithDuration(duration, scene, Color3B::black());
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
  if (!TransitionScene::initWithDuration(duration, scene)) return false;
  // Begins with alpha 0, so the out-scene is fully visible at first.
  curtain_ = LayerColor::create(Color4B(color, 0));
  if (!curtain_) return false;
  addChild(curtain_);
  return true;
}

void TransitionFade::applyProgress(float progress) {
  // Opaque at the midpoint, where the scene underneath changes.
  const float cover = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
  curtain_->setOpacity(static_cast<uint8_t>(std::clamp(cover, 0.0f, 1.0f) * 255 + 0.5f));
}

void TransitionFade::draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) {
  // Uses the same 0.5 threshold as applyProgress, so the swap is hidden behind the opaque curtain.
  Scene* under = getProgress() < 0.5f ? outScene_ : inScene_;
  under->visit(renderer, transform, flags);
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
  auto* t = new TransitionSlideInR();
  if (t->initWithDuration(duration, scene)) {
    t->autorelease();
    return t;
  }
  delete t;
  return nullptr;
}

void TransitionSlideInR::applyProgress(float progress) {
  // For a width of 800, progress 0.25 puts the scene at x = 600 and progress 1 at 0.
  inScene_->setPositionX(getContentSize().width * (1 - progress));
}

}  // namespace engine
