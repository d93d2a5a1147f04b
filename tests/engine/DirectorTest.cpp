/*
 * Runs the director one frame at a time with a fixed time step and checks when scenes are
 * switched, which life-cycle hooks they get and when they are freed. Requests such as replacing a
 * scene or ending are only noted, and the next frame carries them out, so tests ask, step and then
 * look. Recording scenes write their hooks into one log owned by the fixture, and counting nodes
 * show whether drawing and updates took place. The director is a singleton that is created on
 * demand and destroyed after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace {

using namespace engine;

using Log = std::vector<std::string>;

// Sixty of these make one second, so a transition of half a second takes about 30 frames.
constexpr float kFrame = 1.0f / 60;

// A scene that writes its life-cycle hooks into a shared log.
class RecordingScene : public Scene {
 public:
  // The pool owns the new scene's first reference and lets go of it at the end of a frame. To last
  // longer, the scene must be held by the director, a parent or a retain.
  static RecordingScene* create(const std::string& name, Log* log) {
    auto* s = new RecordingScene(name, log);
    s->init();
    s->autorelease();
    return s;
  }
  // Even destruction writes to the log, so the log must outlive every scene that points to it.
  ~RecordingScene() override { log_->push_back(name_ + ".freed"); }

  // The two hooks on the way in log after the base has done its work; the three on the way out log
  // before it.
  void onEnter() override {
    Scene::onEnter();
    log_->push_back(name_ + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Scene::onEnterTransitionDidFinish();
    log_->push_back(name_ + ".entered");
  }
  void onExitTransitionDidStart() override {
    log_->push_back(name_ + ".leaving");
    Scene::onExitTransitionDidStart();
  }
  void onExit() override {
    log_->push_back(name_ + ".exit");
    Scene::onExit();
  }
  void cleanup() override {
    log_->push_back(name_ + ".cleanup");
    Scene::cleanup();
  }

 private:
  // Private, so that create() is the one way to get a scene, already initialised and in the pool.
  RecordingScene(std::string name, Log* log) : name_(std::move(name)), log_(log) {}

  std::string name_;
  Log* log_;
};

// Counts how often it is drawn and how many per-frame updates it gets.
class CountingNode : public Node {
 public:
  static CountingNode* create() {
    auto* n = new CountingNode();
    n->init();
    n->autorelease();
    return n;
  }
  void draw(Renderer&, const AffineTransform&, uint32_t) override { ++draws; }
  // Called only once the node has been scheduled for updates.
  void update(float) override { ++updates; }

  int draws = 0;
  int updates = 0;
};

class DirectorTest : public ::testing::Test {
 protected:
  // Frees the scenes that are left while `log` still exists, and gives the next test a new
  // director.
  void TearDown() override { Director::destroyInstance(); }

  static Director* director() { return Director::getInstance(); }
  static void frames(int n) {
    // The director is looked up again for each frame, since an end handler may destroy it during
    // one.
    for (int i = 0; i < n; ++i) director()->mainLoop(kFrame);
  }
  RecordingScene* scene(const std::string& name) { return RecordingScene::create(name, &log); }
  // Starts `name` as the running scene and forgets its entry in the log.
  RecordingScene* running(const std::string& name) {
    RecordingScene* s = scene(name);
    director()->runWithScene(s);
    // The scene starts in this frame, and its references in the pool are dropped, so the director
    // alone keeps it alive.
    frames(1);
    log.clear();
    return s;
  }
  // Frames until the running scene is `target`, at most `limit`; returns how many it took.
  static int framesUntilRunning(const Scene* target, int limit = 200) {
    int n = 0;
    // The limit turns a switch that never comes into a failed check instead of an endless loop;
    // 200 frames are a little over three seconds.
    while (director()->getRunningScene() != target && n < limit) {
      frames(1);
      ++n;
    }
    return n;
  }
  // A keyboard listener ahead of every scene that counts the keys it gets.
  static EventListenerKeyboard* countKeys(int* count) {
    auto* keys = EventListenerKeyboard::create();
    // The listener keeps the pointer, so the counter must last for as long as keys are sent.
    keys->onKeyPressed = [count](KeyCode, Event*) { ++*count; };
    director()->getEventDispatcher()->addEventListenerWithFixedPriority(keys, -1);
    return keys;
  }

  Log log;
};

// Until a frame runs, the scene is merely the next one and none of its hooks has been called.
TEST_F(DirectorTest, RunWithSceneStartsTheSceneOnTheNextFrame) {
  RecordingScene* a = scene("a");
  director()->runWithScene(a);
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  EXPECT_EQ(director()->getNextScene(), a);
  EXPECT_TRUE(log.empty());

  frames(1);
  EXPECT_EQ(director()->getRunningScene(), a);
  EXPECT_EQ(director()->getNextScene(), nullptr);
  EXPECT_EQ(log, (Log{"a.enter", "a.entered"}));
  EXPECT_TRUE(a->isRunning());
  EXPECT_EQ(director()->getTotalFrames(), 1u);
}

TEST_F(DirectorTest, ReplaceSceneEndsTheOldSceneAtTheStartOfTheNextFrame) {
  RecordingScene* a = running("a");
  RecordingScene* b = scene("b");
  director()->replaceScene(b);
  EXPECT_EQ(director()->getRunningScene(), a);
  EXPECT_TRUE(log.empty());

  frames(1);
  EXPECT_EQ(director()->getRunningScene(), b);
  // The old scene goes through all its closing hooks before the new one enters, but it is freed
  // only after that.
  EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "a.cleanup", "b.enter", "b.entered", "a.freed"}));
}

// The replaced request for b leaves no trace but its release: b gets no hook at all.
TEST_F(DirectorTest, TheLastSceneAskedForBeforeAFrameWins) {
  running("a");
  RecordingScene* c = scene("c");
  director()->replaceScene(scene("b"));
  director()->replaceScene(c);
  frames(1);
  EXPECT_EQ(director()->getRunningScene(), c);
  // b is dropped at once but freed with the rest of the frame's autoreleased objects.
  EXPECT_EQ(
      log, (Log{"a.leaving", "a.exit", "a.cleanup", "c.enter", "c.entered", "a.freed", "b.freed"}));
}

// The running scene is not restarted: it gets no hooks, and just the dropped b is freed.
TEST_F(DirectorTest, AskingForTheRunningSceneCallsOffAPendingSwitch) {
  RecordingScene* a = running("a");
  director()->replaceScene(scene("b"));
  director()->replaceScene(a);
  frames(1);
  EXPECT_EQ(director()->getRunningScene(), a);
  EXPECT_EQ(log, (Log{"b.freed"}));
}

TEST_F(DirectorTest, NullScenesAreIgnored) {
  director()->runWithScene(nullptr);
  director()->replaceScene(nullptr);
  frames(1);
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  // With no scene to lead to, no transition is made. The null result can be passed on, since the
  // director ignores it.
  EXPECT_EQ(TransitionFade::create(0.5f, nullptr), nullptr);
}

// One kind of transition: a name for the test and a factory taking the duration and the new scene.
struct TransitionCase {
  const char* name;
  std::function<TransitionScene*(float, Scene*)> make;
  // Lets GoogleTest print the name of the case in its messages instead of raw bytes.
  friend void PrintTo(const TransitionCase& c, std::ostream* out) { *out << c.name; }
};

class DirectorTransitionTest : public DirectorTest,
                               public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(DirectorTransitionTest, RunsBothScenesWithTheHooksInOrderAndNoInput) {
  running("a");
  int keys = 0;
  // Counts the keys that get through, which shows whether input is blocked.
  countKeys(&keys);
  RecordingScene* b = scene("b");
  TransitionScene* transition = GetParam().make(0.5f, b);
  ASSERT_NE(transition, nullptr);
  director()->replaceScene(transition);

  frames(1);
  EXPECT_EQ(director()->getRunningScene(), transition);
  EXPECT_TRUE(director()->isInTransition());
  // Both scenes are live during a transition: b has entered but has not been told that the switch
  // is over, while a knows it is leaving but has not exited.
  EXPECT_EQ(log, (Log{"b.enter", "a.leaving"}));
  EXPECT_TRUE(b->isRunning());
  EXPECT_FALSE(director()->getEventDispatcher()->isEnabled());
  // The dispatcher is disabled, so even a listener ahead of the scenes gets nothing.
  director()->getEventDispatcher()->handleKey(KeyCode::KEY_BACK, true);
  EXPECT_EQ(keys, 0);

  log.clear();
  const int more = framesUntilRunning(b);
  // Half a second is 30 frames and one has passed, so about 29 remain. The range leaves room for
  // rounding and for the frame that makes the final switch.
  EXPECT_GE(more, 28);
  EXPECT_LE(more, 33);
  // b entered on the first frame, so here it only learns that the transition is over.
  EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "b.entered", "a.freed"}));
  EXPECT_FALSE(director()->isInTransition());
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
  director()->getEventDispatcher()->handleKey(KeyCode::KEY_BACK, true);
  EXPECT_EQ(keys, 1);
  // A transition that moved the scene must leave it exactly at the origin.
  EXPECT_EQ(b->getPosition(), Vec2(0, 0));
}

// With no scene to leave, the new one still gets both entering hooks, each once.
TEST_P(DirectorTransitionTest, WorksAsTheFirstScene) {
  RecordingScene* b = scene("b");
  director()->runWithScene(GetParam().make(0.2f, b));
  framesUntilRunning(b);
  EXPECT_EQ(director()->getRunningScene(), b);
  EXPECT_EQ(log, (Log{"b.enter", "b.entered"}));
}

// One scene cannot be both the old and the new side of a transition, so the factory returns null.
TEST_P(DirectorTransitionTest, CannotLeadToTheSceneThatRunsAlready) {
  RecordingScene* a = running("a");
  EXPECT_EQ(GetParam().make(0.5f, a), nullptr);
}

// Runs every DirectorTransitionTest once for each kind. The final function makes the name part of
// the test's name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DirectorTransitionTest,
    ::testing::Values(TransitionCase{"Plain",
                                     [](float seconds, Scene* s) {
                                       return TransitionScene::create(seconds, s);
                                     }},
                      TransitionCase{"Fade",
                                     [](float seconds, Scene* s) -> TransitionScene* {
                                       return TransitionFade::create(seconds, s);
                                     }},
                      TransitionCase{"FadeWhite",
                                     [](float seconds, Scene* s) -> TransitionScene* {
                                       return TransitionFade::create(seconds, s, Color3B::white());
                                     }},
                      TransitionCase{"SlideInR",
                                     [](float seconds, Scene* s) -> TransitionScene* {
                                       return TransitionSlideInR::create(seconds, s);
                                     }}),
    [](const ::testing::TestParamInfo<TransitionCase>& c) { return c.param.name; });

// Five frames into a transition of 60, a third scene is asked for. The transition is finished off
// first: a exits and b is told it has entered, so b then leaves with a complete set of hooks
// before c begins.
TEST_F(DirectorTest, ASceneAskedForDuringATransitionEndsBothOfItsScenes) {
  running("a");
  RecordingScene* b = scene("b");
  director()->replaceScene(TransitionFade::create(1, b));
  frames(5);
  log.clear();

  RecordingScene* c = scene("c");
  director()->replaceScene(c);
  frames(1);
  EXPECT_EQ(director()->getRunningScene(), c);
  EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "b.entered", "b.leaving", "b.exit", "b.cleanup",
                      "c.enter", "c.entered", "b.freed", "a.freed"}));
  // Cutting a transition short must give back the input it had blocked.
  EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(DirectorTest, DestroyingDuringATransitionEndsAndFreesEveryScene) {
  running("a");
  director()->replaceScene(TransitionSlideInR::create(1, scene("b")));
  frames(5);
  log.clear();
  Director::destroyInstance();
  EXPECT_EQ(log, (Log{"a.exit", "a.cleanup", "b.entered", "b.leaving", "b.exit", "b.cleanup",
                      "b.freed", "a.freed"}));
  // This call creates a new director, which has no scene; TearDown destroys that one.
  EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, FadeCoversTheOldSceneThenUncoversTheNewOne) {
  Renderer renderer;
  director()->setRenderer(&renderer);
  RecordingScene* a = running("a");
  RecordingScene* b = scene("b");
  CountingNode* inA = CountingNode::create();
  CountingNode* inB = CountingNode::create();
  // Added after a's first frame, so the counts start at zero when the fade begins.
  a->addChild(inA);
  b->addChild(inB);
  auto* fade = TransitionFade::create(1, b, Color3B{10, 20, 30});
  // The child must exist before it is indexed below; it is the curtain whose opacity the test
  // follows.
  ASSERT_EQ(fade->getChildrenCount(), 1u);
  Node* curtain = fade->getChildren()[0];
  EXPECT_EQ(curtain->getColor(), (Color3B{10, 20, 30}));
  // Keeps the fade and its curtain readable even if the director drops them during the loop. The
  // matching release follows it.
  fade->retain();
  director()->replaceScene(fade);

  std::vector<int> opacities;
  for (int i = 0; i < 60; ++i) {
    const int aDraws = inA->draws;
    const int bDraws = inB->draws;
    frames(1);
    // Before the middle just the old scene is drawn, from the middle on just the new one, and each
    // exactly once a frame.
    const bool firstHalf = fade->getProgress() < 0.5f;
    EXPECT_EQ(inA->draws - aDraws, firstHalf ? 1 : 0) << "frame " << i;
    EXPECT_EQ(inB->draws - bDraws, firstHalf ? 0 : 1) << "frame " << i;
    opacities.push_back(curtain->getOpacity());
  }
  fade->release();
  // A half of 30 frames from 0 to 255 is about 8 steps of opacity a frame, so limits of 20 and 240
  // allow for a frame or so at the ends and around the middle.
  EXPECT_LT(opacities[0], 20);
  EXPECT_GT(opacities[29], 240);
  EXPECT_GT(opacities[30], 240);
  EXPECT_LT(opacities[58], 20);
  // The opacity must not drop up to index 29 nor rise after index 30. The step between the two is
  // left out, since the peak lies there.
  for (size_t i = 1; i < 30; ++i) EXPECT_GE(opacities[i], opacities[i - 1]);
  for (size_t i = 31; i < opacities.size(); ++i) EXPECT_LE(opacities[i], opacities[i - 1]);
}

TEST_F(DirectorTest, SlideInRMovesTheNewSceneInFromTheRightOverTheOldOne) {
  Renderer renderer;
  director()->setRenderer(&renderer);
  RecordingScene* a = running("a");
  RecordingScene* b = scene("b");
  CountingNode* inA = CountingNode::create();
  a->addChild(inA);
  director()->replaceScene(TransitionSlideInR::create(1, b));

  frames(1);
  float previousX = b->getPositionX();
  // The default area is 480 wide. Crossing it evenly in 60 frames takes 8 a frame, which would put
  // the scene at 472 after the first.
  EXPECT_GT(previousX, 470);
  // With the first frame this makes 59 of 60, so the scene is still on its way and has to move in
  // each one.
  for (int i = 0; i < 58; ++i) {
    frames(1);
    EXPECT_LT(b->getPositionX(), previousX);
    previousX = b->getPositionX();
  }
  // The old scene is drawn in all 59 frames, since the new one slides over it and does not hide it
  // at once.
  EXPECT_EQ(inA->draws, 59);
  EXPECT_EQ(a->getPosition(), Vec2(0, 0));
  framesUntilRunning(b);
  EXPECT_EQ(b->getPositionX(), 0);
}

TEST_F(DirectorTest, PauseStopsTimersAndActionsButFramesStillDraw) {
  Renderer renderer;
  director()->setRenderer(&renderer);
  RecordingScene* a = running("a");
  CountingNode* node = CountingNode::create();
  a->addChild(node);
  node->scheduleUpdate();
  // Moves 60 units in a second, about one unit a frame.
  node->runAction(MoveBy::create(1, Vec2(60, 0)));
  frames(10);
  const int updates = node->updates;
  const float x = node->getPositionX();
  EXPECT_GT(updates, 0);
  EXPECT_GT(x, 0);

  director()->pause();
  EXPECT_TRUE(director()->isPaused());
  const int draws = node->draws;
  frames(10);
  EXPECT_EQ(node->updates, updates);
  EXPECT_EQ(node->getPositionX(), x);
  // Exactly one draw for each paused frame, although the update count and the position stand
  // still.
  EXPECT_EQ(node->draws, draws + 10);

  director()->resume();
  frames(2);
  EXPECT_GT(node->updates, updates);
  EXPECT_GT(node->getPositionX(), x);
}

TEST_F(DirectorTest, EndPurgesOnTheNextFrameAndCallsTheEndHandlerOnce) {
  running("a");
  int ended = 0;
  director()->setEndHandler([&ended] { ++ended; });
  // Only marks the director as ended; the scene gets no hooks until the next frame.
  director()->end();
  EXPECT_TRUE(director()->isEnded());
  EXPECT_TRUE(log.empty());

  frames(1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(director()->getRunningScene(), nullptr);
  EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "a.cleanup", "a.freed"}));
  // Later frames must not purge again or repeat the call to the handler.
  frames(3);
  EXPECT_EQ(ended, 1);
}

TEST_F(DirectorTest, AnEndHandlerMayDestroyTheDirector) {
  running("a");
  // The handler runs inside the main loop, so the director goes away in the middle of its own
  // frame.
  director()->setEndHandler([] { Director::destroyInstance(); });
  director()->end();
  frames(1);
  // Looks at a newly created director, which is why the ended flag is false again.
  EXPECT_FALSE(director()->isEnded());
  EXPECT_EQ(director()->getRunningScene(), nullptr);
}

TEST_F(DirectorTest, StoppedAnimationOnlyDrainsThePool) {
  RecordingScene* a = running("a");
  CountingNode* node = CountingNode::create();
  a->addChild(node);
  node->scheduleUpdate();
  frames(1);
  const int updates = node->updates;

  director()->stopAnimation();
  // Requested while stopped: the request has to wait and not be lost.
  director()->replaceScene(scene("b"));
  bool freed = false;
  // A bare object that reports its own destruction, put into the pool to show that the pool is
  // emptied even while stopped.
  struct Watched : Ref {
    explicit Watched(bool* f) : freed(f) {}
    ~Watched() override { *freed = true; }
    bool* freed;
  };
  (new Watched(&freed))->autorelease();
  const unsigned total = director()->getTotalFrames();
  // Three calls that free pooled objects but run no updates, switch no scene and count no frames.
  frames(3);
  EXPECT_TRUE(freed);
  EXPECT_EQ(node->updates, updates);
  EXPECT_EQ(director()->getRunningScene(), a);
  EXPECT_EQ(director()->getTotalFrames(), total);

  director()->startAnimation();
  frames(1);
  // The waiting request is carried out by the first frame after the restart.
  EXPECT_NE(director()->getRunningScene(), a);
}

TEST_F(DirectorTest, SizesComeFromTheViewOrTheDefaultDesignArea) {
  EXPECT_EQ(director()->getWinSize(), Size(480, 800));
  EXPECT_EQ(director()->getVisibleSize(), Size(480, 800));
  EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));

  // The larger of 1080/480 = 2.25 and 1920/800 = 2.4 is the scale that leaves no border. At 2.4
  // the frame shows 450 by 800 units, and the hidden 30 units of width are split evenly, so the
  // origin is at x = 15.
  GLView* view = GLView::create("test");
  view->setFrameSize(1080, 1920);
  view->setDesignResolutionSize(480, 800, ResolutionPolicy::NO_BORDER);
  director()->setOpenGLView(view);
  // Emptying the pool shows that the director holds a reference of its own to the view.
  AutoreleasePool::getInstance().clear();
  ASSERT_EQ(director()->getOpenGLView(), view);
  EXPECT_EQ(director()->getWinSize(), Size(480, 800));
  EXPECT_NEAR(director()->getVisibleSize().width, 450, 1e-3);
  EXPECT_NEAR(director()->getVisibleSize().height, 800, 1e-3);
  EXPECT_NEAR(director()->getVisibleOrigin().x, 15, 1e-3);
  EXPECT_NEAR(director()->getVisibleOrigin().y, 0, 1e-3);
}

TEST_F(DirectorTest, NodesOutlivingTheDirectorCanStillBeFreed) {
  RecordingScene* a = running("a");
  CountingNode* node = CountingNode::create();
  // The test's own reference, which keeps the node alive after its scene and the director are
  // gone.
  node->retain();
  a->addChild(node);
  // The update, the endless action and the touch listener all tie the node to the director that is
  // about to be destroyed.
  node->scheduleUpdate();
  node->runAction(RepeatForever::create(RotateBy::create(1, 90)));
  auto* listener = EventListenerTouchOneByOne::create();
  listener->onTouchBegan = [](Touch*, Event*) { return true; };
  director()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, node);
  frames(2);

  Director::destroyInstance();
  EXPECT_EQ(log, (Log{"a.leaving", "a.exit", "a.cleanup", "a.freed"}));
  // The freed scene must detach its children, or the node would be left pointing to a parent that
  // no longer exists.
  EXPECT_EQ(node->getParent(), nullptr);
  // Gives up the test's reference after the old director is gone, so the node's clean-up cannot
  // depend on it. The frame that follows runs on a new director, which must know nothing of the
  // node.
  node->release();
  frames(1);
}

}  // namespace
