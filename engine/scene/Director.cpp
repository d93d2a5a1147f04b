/*
 * Keeps one running scene and at most one pending scene, and runs the steps of a frame in a fixed
 * order. Scene requests only store a retained pointer; mainLoop swaps it in at the start of a
 * frame, handing that reference over to runningScene_. end() merely raises a flag, and the next
 * mainLoop call ends the scenes and calls the end handler. Freeing the managers, caches and view
 * is left to destroyInstance, whose order matters because node destructors still use the director.
 */
#include "engine/scene/Director.h"

#include "engine/action/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/Transition.h"

namespace engine {

namespace {

constexpr float kDefaultDesignWidth = 480;
constexpr float kDefaultDesignHeight = 800;

Director* g_director = nullptr;
bool g_destroying = false;

}  // namespace

Director* Director::getInstance() {
  if (!g_director) g_director = new Director();
  return g_director;
}

void Director::destroyInstance() {
  Director* d = g_director;
  // Scene hooks run during the teardown and may call this again; the nested call returns here.
  if (!d || g_destroying) return;
  g_destroying = true;
  // The tree goes first: node destructors still reach the director and its managers.
  d->endScenes();
  safeRelease(d->notificationNode_);
  AutoreleasePool::getInstance().clear();
  // Cached frames, fonts and textures belong to this run of the director.
  SpriteFrameCache::destroyInstance();
  BMFontCache::destroyInstance();
  TextureCache::destroyInstance();
  d->releaseManagers();
  safeRelease(d->view_);
  // Cleared only now, so that getInstance() during the teardown finds this director instead of
  // creating a second one.
  g_director = nullptr;
  g_destroying = false;
  delete d;
}

Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      eventDispatcher_(new EventDispatcher()) {}

Director::~Director() = default;

void Director::releaseManagers() {
  eventDispatcher_->removeAllEventListeners();
  actionManager_->removeAllActions();
  scheduler_->unscheduleAll();
  AutoreleasePool::getInstance().clear();
  // Nodes freed from here on see no managers and skip unregistering.
  EventDispatcher* dispatcher = eventDispatcher_;
  ActionManager* actions = actionManager_;
  Scheduler* scheduler = scheduler_;
  eventDispatcher_ = nullptr;
  actionManager_ = nullptr;
  scheduler_ = nullptr;
  dispatcher->release();
  actions->release();
  scheduler->release();
}

void Director::setOpenGLView(GLView* view) {
  if (view == view_) return;
  if (view) view->retain();
  safeRelease(view_);
  view_ = view;
}

void Director::setNotificationNode(Node* node) {
  if (node == notificationNode_) return;
  if (node) node->retain();
  safeRelease(notificationNode_);
  notificationNode_ = node;
}

// ---- scenes

void Director::runWithScene(Scene* scene) {
  if (!scene) return;
  if (runningScene_ || nextScene_) {
    replaceScene(scene);
    return;
  }
  // Only queued here: the hooks run in setNextScene, and getRunningScene() stays null until then.
  scene->retain();
  nextScene_ = scene;
}

void Director::replaceScene(Scene* scene) {
  if (!scene || scene == nextScene_) return;
  if (scene == runningScene_) {
    // Back to what runs already: only the pending switch is called off.
    safeRelease(nextScene_);
    return;
  }
  scene->retain();
  // A second request in the same frame replaces the first, whose scene leaves without having been
  // entered.
  safeRelease(nextScene_);
  nextScene_ = scene;
  sendCleanupToScene_ = true;
}

void Director::exitScene(Scene* scene) {
  scene->onExitTransitionDidStart();
  scene->onExit();
  if (sendCleanupToScene_) scene->cleanup();
}

void Director::setNextScene() {
  Scene* next = nextScene_;
  if (!next) return;
  // Cleared before any hook runs, so a replaceScene made inside one is kept for the next frame.
  nextScene_ = nullptr;
  Scene* old = runningScene_;
  bool alreadyEntered = false;
  if (old) {
    // A transition that comes next takes over the old scene's exit itself.
    auto* nextTransition = dynamic_cast<TransitionScene*>(next);
    const Scene* handedOver = nextTransition ? nextTransition->getOutScene() : nullptr;
    if (auto* transition = dynamic_cast<TransitionScene*>(old)) {
      exitScene(transition);
      Scene* in = transition->getInScene();
      // In a switch from A to B the transition has already entered B. If B comes next it goes on
      // without hooks; if another scene C was requested meanwhile, B is exited here, unless C is a
      // transition that starts from B.
      if (in == next) {
        alreadyEntered = true;
      } else if (in != handedOver) {
        exitScene(in);
      }
    } else if (old != handedOver) {
      exitScene(old);
    }
  }
  runningScene_ = next;
  if (!alreadyEntered) {
    next->onEnter();
    next->onEnterTransitionDidFinish();
  }
  if (old) old->release();
}

bool Director::isInTransition() const {
  return dynamic_cast<TransitionScene*>(runningScene_) != nullptr;
}

void Director::endScenes() {
  // Forces cleanup() in exitScene even if no scene was ever replaced.
  sendCleanupToScene_ = true;
  // Exit hooks may ask for yet another scene: drop those too.
  while (runningScene_ || nextScene_) {
    if (Scene* old = runningScene_) {
      exitScene(old);
      if (auto* transition = dynamic_cast<TransitionScene*>(old))
        exitScene(transition->getInScene());
      runningScene_ = nullptr;
      old->release();
    }
    safeRelease(nextScene_);
  }
}

// ---- the loop

void Director::end() { ended_ = true; }

void Director::pause() { paused_ = true; }

void Director::resume() { paused_ = false; }

void Director::purge() {
  // Set first, so a mainLoop call from a hook or the handler does not purge again.
  purged_ = true;
  endScenes();
  AutoreleasePool::getInstance().clear();
  // Last: the handler may destroy this director.
  const std::function<void()> handler = endHandler_;
  // Runs from a local copy, since destroying the director would destroy endHandler_ in mid-call.
  if (handler) handler();
}

void Director::mainLoop(float dt) {
  if (ended_) {
    if (!purged_) purge();
    return;
  }
  // A pending scene also waits until the animation is started again, and such frames are not
  // counted.
  if (!animating_) {
    AutoreleasePool::getInstance().clear();
    return;
  }
  if (nextScene_) setNextScene();
  // Pausing stops timers and actions only; scene switches and drawing go on.
  if (!paused_) {
    scheduler_->update(dt);
    actionManager_->update(dt);
  }
  if (renderer_) drawScene();
  AutoreleasePool::getInstance().clear();
  ++totalFrames_;
}

void Director::drawScene() {
  if (!renderer_) return;
  const Size win = getWinSize();
  if (!(renderer_->getDesignSize() == win)) renderer_->setDesignSize(win);
  renderer_->beginFrame(Color4B(0, 0, 0, 255));
  if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::identity(), 0);
  if (notificationNode_) notificationNode_->visit(*renderer_, AffineTransform::identity(), 0);
  renderer_->endFrame();
}

// ---- sizes

Size Director::getWinSize() const {
  // Without a view, as in a headless run, the default design size applies, so layers still get a
  // size.
  if (view_) return view_->getDesignResolutionSize();
  return Size(kDefaultDesignWidth, kDefaultDesignHeight);
}

Size Director::getVisibleSize() const {
  if (view_) return view_->getVisibleSize();
  return getWinSize();
}

Vec2 Director::getVisibleOrigin() const {
  if (view_) return view_->getVisibleOrigin();
  return Vec2();
}

}  // namespace engine
