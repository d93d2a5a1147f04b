// Runs scenes and drives a frame: scheduler (timers, per-frame updates, actions),
// then drawing when a renderer is attached, then the autorelease pool.
// Hosts call mainLoop(dt) with their clock: real time in a window, 1/60 s headless.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class GLView;
class Node;
class Renderer;
class Scene;
class Scheduler;

class Director {
 public:
  enum class Projection { _2D };

  static Director* getInstance();
  // Ends the running scene and frees every engine singleton the director holds.
  static void destroyInstance();

  void setOpenGLView(GLView* view);
  GLView* getOpenGLView() const { return view_; }
  // Null renderer: frames are simulated but not drawn.
  void setRenderer(Renderer* renderer) { renderer_ = renderer; }
  Renderer* getRenderer() const { return renderer_; }

  void runWithScene(Scene* scene);
  void replaceScene(Scene* scene);
  Scene* getRunningScene() const { return runningScene_; }
  // The scene that becomes the running one at the start of the next frame, if any.
  Scene* getNextScene() const { return nextScene_; }
  bool isSendCleanupToScene() const { return sendCleanupToScene_; }

  // Stops at the end of the current frame; the host then leaves its loop.
  void end();
  bool isEnded() const { return ended_; }

  void pause();
  void resume();
  bool isPaused() const { return paused_; }
  void stopAnimation() { animating_ = false; }
  void startAnimation() { animating_ = true; }
  bool isAnimating() const { return animating_; }

  void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
  float getAnimationInterval() const { return animationInterval_; }
  void setDisplayStats(bool on) { displayStats_ = on; }
  bool isDisplayStats() const { return displayStats_; }
  void setProjection(Projection p) { projection_ = p; }
  void setContentScaleFactor(float f) { contentScaleFactor_ = f; }
  float getContentScaleFactor() const { return contentScaleFactor_; }

  // Design area size and its origin in design points.
  Size getWinSize() const;
  Size getVisibleSize() const;
  Vec2 getVisibleOrigin() const;

  Scheduler* getScheduler() const { return scheduler_; }
  ActionManager* getActionManager() const { return actionManager_; }
  EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }

  // One frame of dt seconds. Does nothing but drain the pool while not animating.
  void mainLoop(float dt);
  // Draws the running scene (and a transition) through the renderer, if any.
  void drawScene();
  unsigned getTotalFrames() const { return totalFrames_; }

  // Called by transitions when they finish.
  void setNextScene();
  bool isInTransition() const;

  // A node drawn over every scene (the desktop's toasts); retained, not updated.
  void setNotificationNode(Node* node);
  Node* getNotificationNode() const { return notificationNode_; }

  // Hosts hook this to learn that the director has ended (for cleanup order).
  void setEndHandler(std::function<void()> handler) { endHandler_ = std::move(handler); }

 private:
  Director();
  ~Director();
  void purge();
  // Ends the running scene (and a transition's in-scene) and drops the pending one.
  void endScenes();
  // The hooks of a scene that leaves for good.
  void exitScene(Scene* scene);
  // Empties the managers while they can still be reached, then frees them.
  void releaseManagers();

  GLView* view_ = nullptr;
  Renderer* renderer_ = nullptr;
  Scheduler* scheduler_ = nullptr;
  ActionManager* actionManager_ = nullptr;
  EventDispatcher* eventDispatcher_ = nullptr;
  Scene* runningScene_ = nullptr;
  Node* notificationNode_ = nullptr;
  Scene* nextScene_ = nullptr;
  bool sendCleanupToScene_ = false;
  bool ended_ = false;
  bool purged_ = false;
  bool paused_ = false;
  bool animating_ = true;
  bool displayStats_ = false;
  Projection projection_ = Projection::_2D;
  float animationInterval_ = 1.0f / 60;
  float contentScaleFactor_ = 1;
  unsigned totalFrames_ = 0;
  std::function<void()> endHandler_;
};

}  // namespace engine
