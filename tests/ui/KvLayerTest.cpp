/*
 * Checks how a KvLayer stacks overlays on itself and passes input between them, and how the
 * subtree functions pause and resume schedules and actions. Each test starts with an owner layer
 * in a running scene and puts overlays from overlay() on it. Results are read from the input
 * flags, the stack, the node tree and the counters in TestLayer. Deferred removals and scheduled
 * callbacks need frames() to run before they can be checked.
 */
#include <gtest/gtest.h>

#include "engine/action/ActionInterval.h"
#include "engine/scene/Scheduler.h"
#include "tests/support/RunningSceneFixture.h"
#include "ui/KvLayer.h"

namespace {

// Counts the input that reaches it, which tells the tests which layer was served.
class TestLayer : public KvLayer {
 public:
  static TestLayer* create() {
    auto* layer = new TestLayer();
    if (!layer->init()) {
      // Deleted directly, because the object has not been handed to autorelease yet.
      delete layer;
      return nullptr;
    }
    layer->autorelease();
    return layer;
  }
  // Counts calls, not the touches in each call.
  void onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) override { ++touches; }
  void onKeyPressed(engine::KeyCode key, engine::Event*) override {
    if (key == engine::KeyCode::KEY_BACK) ++backKeys;
  }
  int touches = 0;
  int backKeys = 0;
};

class KvLayerTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    // The base must come first, as it creates the scene that the owner is added to.
    RunningSceneFixture::SetUp();
    owner = TestLayer::create();
    scene->addChild(owner);
  }
  // The new layer has no parent; a test stacks it, or passes it as one the owner does not know.
  TestLayer* overlay() { return TestLayer::create(); }

  TestLayer* owner = nullptr;
};

TEST_F(KvLayerTest, RemovingFromAnEmptyStackFailsAndChangesNothing) {
  // Input is switched off first, so a failed removal that turned it back on would show.
  owner->setInputEnabled(false);
  EXPECT_FALSE(owner->removeLayer(overlay()));
  EXPECT_FALSE(owner->isInputEnabled());
}

TEST_F(KvLayerTest, ModalOverlayBlocksTheOwnerUntilRemoved) {
  TestLayer* popup = overlay();
  EXPECT_FALSE(owner->isUpLayerExistAndModal());
  ASSERT_TRUE(owner->addLayer(popup, true, 0));
  EXPECT_TRUE(owner->isUpLayerExistAndModal());
  EXPECT_FALSE(owner->isInputEnabled());
  EXPECT_FALSE(owner->isKeyInputEnabled());
  EXPECT_TRUE(popup->isInputEnabled());
  // Adding an overlay links it twice, as a layer of the stack and as a child node.
  EXPECT_EQ(popup->getParentLayer(), owner);
  EXPECT_EQ(popup->getParent(), owner);

  EXPECT_TRUE(owner->removeLayer(popup));
  EXPECT_TRUE(owner->isInputEnabled());
  EXPECT_TRUE(owner->getLayerStack().empty());
}

TEST_F(KvLayerTest, RemovingTheTopOfTwoModalsEnablesTheLowerOneOnly) {
  TestLayer* lower = overlay();
  TestLayer* upper = overlay();
  owner->addLayer(lower, true, 0);
  owner->addLayer(upper, true, 0);
  EXPECT_FALSE(lower->isInputEnabled());
  EXPECT_TRUE(upper->isInputEnabled());

  // Input moves down one level and no further: the lower modal still covers the owner.
  owner->removeLayer(upper);
  EXPECT_TRUE(lower->isInputEnabled());
  EXPECT_FALSE(owner->isInputEnabled());
}

TEST_F(KvLayerTest, RemovingAStrangerReappliesTheInputRule) {
  TestLayer* popup = overlay();
  owner->addLayer(popup, true, 0);
  // Both flags are set the wrong way round on purpose. Removing a layer that was not stacked
  // succeeds here, unlike on an empty stack, keeps the popup and puts both flags right again.
  popup->setInputEnabled(false);
  owner->setInputEnabled(true);

  EXPECT_TRUE(owner->removeLayer(overlay()));
  EXPECT_EQ(owner->getLayerStack().size(), 1u);
  EXPECT_TRUE(popup->isInputEnabled());
  EXPECT_FALSE(owner->isInputEnabled());
}

TEST_F(KvLayerTest, NonModalOverlayLeavesTheOwnerEnabled) {
  owner->addLayer(overlay(), false, 0);
  EXPECT_TRUE(owner->isInputEnabled());
  EXPECT_FALSE(owner->isUpLayerExistAndModal());
}

TEST_F(KvLayerTest, RemoveLaterKeepsTheOverlayUntilTheNextTick) {
  TestLayer* popup = overlay();
  owner->addLayer(popup, true, 0);
  // Keeps the popup alive past its removal, since getParent() is still read from it afterwards.
  popup->retain();
  owner->removeLayerLater(popup);
  // Still in the tree right after the call, as when a button handler closes its popup.
  EXPECT_EQ(popup->getParent(), owner);
  frames(1);
  EXPECT_EQ(popup->getParent(), nullptr);
  EXPECT_TRUE(owner->getLayerStack().empty());
  EXPECT_TRUE(owner->isInputEnabled());
  popup->release();
}

TEST_F(KvLayerTest, RemoveLaterOfTwoOverlaysRemovesBothInOrder) {
  TestLayer* first = overlay();
  TestLayer* second = overlay();
  owner->addLayer(first, true, 0);
  owner->addLayer(second, true, 0);
  // The top overlay is queued first and the lower one before any tick has run, so the second
  // request must not replace the first. One frame has to carry out both.
  owner->removeLayerLater(second);
  owner->removeLayerLater(first);
  frames(1);
  EXPECT_TRUE(owner->getLayerStack().empty());
  EXPECT_EQ(owner->getChildrenCount(), 0u);
}

TEST_F(KvLayerTest, InputReachesOnlyTheEnabledLayer) {
  TestLayer* popup = overlay();
  owner->addLayer(popup, true, 0);
  // The press should count once on the popup; the release adds nothing to the counter.
  touchBegin(100, 100);
  touchEnd(100, 100);
  dispatcher()->handleKey(engine::KeyCode::KEY_BACK, true);
  EXPECT_EQ(owner->touches, 0);
  EXPECT_EQ(owner->backKeys, 0);
  EXPECT_EQ(popup->touches, 1);
  EXPECT_EQ(popup->backKeys, 1);
}

TEST_F(KvLayerTest, RunningFollowsTheSceneHooks) {
  EXPECT_TRUE(owner->isLayerRunning());
  // Held across removeChild so that the flag can still be read from a live object.
  owner->retain();
  scene->removeChild(owner);
  EXPECT_FALSE(owner->isLayerRunning());
  owner->release();
}

TEST_F(KvLayerTest, SubtreePauseSparesTheNodeItself) {
  engine::Node* child = engine::Node::create();
  engine::Node* grandchild = engine::Node::create();
  owner->addChild(child);
  child->addChild(grandchild);
  // A schedule with interval 0 fires once a frame, so 10 frames give 10 ticks on a node that is
  // not paused.
  int ownerTicks = 0, childTicks = 0, grandchildTicks = 0;
  owner->schedule([&](float) { ++ownerTicks; }, 0, "o");
  child->schedule([&](float) { ++childTicks; }, 0, "c");
  // Unpaused, 10 of the 60 frames in a second would move it by about 10 units, so a position of 0
  // proves the pause reached the action too.
  grandchild->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));
  grandchild->schedule([&](float) { ++grandchildTicks; }, 0, "g");

  childAllPauseActionScheduler(owner);
  frames(10);
  EXPECT_EQ(ownerTicks, 10);
  EXPECT_EQ(childTicks, 0);
  EXPECT_EQ(grandchildTicks, 0);
  EXPECT_EQ(grandchild->getPositionX(), 0);

  childAllResumeActionScheduler(owner);
  frames(10);
  // 10 and not 20: the ticks missed while paused are not made up.
  EXPECT_EQ(childTicks, 10);
  EXPECT_EQ(grandchildTicks, 10);
  EXPECT_GT(grandchild->getPositionX(), 0);
}

TEST_F(KvLayerTest, SubtreePauseOfNullDoesNothing) {
  engine::Node* child = engine::Node::create();
  owner->addChild(child);
  int ticks = 0;
  child->schedule([&](float) { ++ticks; }, 0, "c");
  child->runAction(engine::MoveBy::create(1.0f, engine::Vec2(60, 0)));

  // A null root must pause nothing, so the child goes on ticking and moving.
  childAllPauseActionScheduler(nullptr);
  frames(10);
  EXPECT_EQ(ticks, 10);
  EXPECT_GT(child->getPositionX(), 0);

  childAllPauseActionScheduler(owner);
  // Read after the pause, so the exact comparison below holds unless the null resume wakes the
  // child.
  const float pausedAt = child->getPositionX();
  childAllResumeActionScheduler(nullptr);
  frames(10);
  EXPECT_EQ(ticks, 10);
  EXPECT_EQ(child->getPositionX(), pausedAt);
}

}  // namespace
