/*
 * Drives the engine's actions frame by frame without a running scene and checks what they do to
 * their nodes. Tests hand actions to the Director's ActionManager through run, then call frames to
 * advance it by sixtieths of a second. An action's first update applies no time, so one lasting N
 * frames ends on update N + 1, and most frame counts below follow from that. Nodes and actions
 * come from create calls that leave them to the autorelease pool, so a test that clears the pool
 * midway must first retain what it still needs. AnimateTest adds a sprite and frames to the same
 * setup.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"

namespace {

using namespace engine;

// At this step 0.05 s is 3 frames, 0.1 s is 6 and 0.2 s is 12.
constexpr float kFrame = 1.0f / 60;

// A node that reports its destruction.
class WatchedNode : public Node {
 public:
  // The flag belongs to the caller and has to outlive the node, because the destructor writes
  // through the pointer without a check.
  static WatchedNode* create(bool* destroyed) {
    auto* n = new WatchedNode();
    n->destroyed_ = destroyed;
    n->init();
    n->autorelease();
    return n;
  }
  ~WatchedNode() override { *destroyed_ = true; }

 private:
  bool* destroyed_ = nullptr;
};

// The fixture holds its own reference to node, so tests can clear the autorelease pool midway
// without losing it.
class ActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    node = Node::create();
    node->retain();
  }
  // Clearing the pool here also frees the nodes and actions that a test created and never
  // retained, so none are carried into the next test.
  void TearDown() override {
    node->release();
    AutoreleasePool::getInstance().clear();
  }

  static ActionManager* manager() { return Director::getInstance()->getActionManager(); }

  // Runs on a node that is not in a scene, so it has to be added unpaused.
  static Action* run(Action* action, Node* target) {
    // The last argument is the paused flag. Going through node->runAction would leave the action
    // paused, as ANodeOutsideTheRunningSceneStartsPaused shows.
    manager()->addAction(action, target, false);
    return action;
  }

  static void frames(int n) {
    for (int i = 0; i < n; ++i) manager()->update(kFrame);
  }

  Node* node = nullptr;
};

// Four updates apply 3 of 6 frames, so the node is halfway at (50, 25). After six updates 5 frames
// have passed and the action still runs; the seventh completes it. The end is compared exactly,
// because the last step must land on the target without rounding error.
TEST_F(ActionTest, TheFirstStepAppliesNoTimeAndTheLastLandsOnTheEnd) {
  run(MoveTo::create(0.1f, Vec2(100, 50)), node);
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  frames(3);
  EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 25, 1e-3);
  frames(2);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(100, 50));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// With no duration there is no progress to divide out, so the first update, which applies no time,
// already has to finish the action.
TEST_F(ActionTest, ZeroDurationCompletesOnTheFirstStep) {
  run(MoveTo::create(0, Vec2(7, 8)), node);
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(7, 8));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// One row of the end state table: setup puts the node in its starting state, make builds the
// action only when the row runs, and check looks at the node afterwards.
struct EndStateCase {
  const char* name;
  std::function<void(Node*)> setup;
  std::function<Action*()> make;
  std::function<void(const Node*)> check;
};

// The By actions count from the state at the start: MoveBy takes (10, 10) to (-20, 15), and
// ScaleBy multiplies 2 and 3 by 1.5 to give 3 and 4.5. RotateBy does not wrap, so 30 plus 450
// stays 480. RotateTo from 350 must end on the given 10, not on the equal angle 370.
TEST_F(ActionTest, IntervalActionsReachTheirEndState) {
  const std::vector<EndStateCase> cases = {
      {"MoveBy", [](Node* n) { n->setPosition(10, 10); },
       [] { return MoveBy::create(0.2f, Vec2(-30, 5)); },
       [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(-20, 15)); }},
      {"ScaleTo uniform", [](Node* n) { n->setScale(2, 3); },
       [] { return ScaleTo::create(0.2f, 0.5f); },
       [](const Node* n) {
         EXPECT_EQ(n->getScaleX(), 0.5f);
         EXPECT_EQ(n->getScaleY(), 0.5f);
       }},
      {"ScaleTo x and y", [](Node*) {}, [] { return ScaleTo::create(0.2f, 2, 4); },
       [](const Node* n) {
         EXPECT_EQ(n->getScaleX(), 2);
         EXPECT_EQ(n->getScaleY(), 4);
       }},
      {"ScaleBy", [](Node* n) { n->setScale(2, 3); }, [] { return ScaleBy::create(0.2f, 1.5f); },
       [](const Node* n) {
         EXPECT_FLOAT_EQ(n->getScaleX(), 3);
         EXPECT_FLOAT_EQ(n->getScaleY(), 4.5f);
       }},
      {"RotateTo", [](Node* n) { n->setRotation(350); }, [] { return RotateTo::create(0.2f, 10); },
       [](const Node* n) { EXPECT_EQ(n->getRotation(), 10); }},
      {"RotateBy", [](Node* n) { n->setRotation(30); }, [] { return RotateBy::create(0.2f, 450); },
       [](const Node* n) { EXPECT_FLOAT_EQ(n->getRotation(), 480); }},
      {"FadeTo", [](Node*) {}, [] { return FadeTo::create(0.2f, 100); },
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 100); }},
      {"FadeIn", [](Node* n) { n->setOpacity(20); }, [] { return FadeIn::create(0.2f); },
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
      {"FadeOut", [](Node*) {}, [] { return FadeOut::create(0.2f); },
       [](const Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
      {"TintTo", [](Node*) {}, [] { return TintTo::create(0.2f, 10, 20, 30); },
       [](const Node* n) {
         EXPECT_EQ(n->getColor(), (Color3B{10, 20, 30}));
       }},
      {"DelayTime", [](Node* n) { n->setPosition(1, 2); }, [] { return DelayTime::create(0.2f); },
       [](const Node* n) { EXPECT_EQ(n->getPosition(), Vec2(1, 2)); }},
  };
  for (const EndStateCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    c.setup(n);
    Action* action = c.make();
    ASSERT_NE(action, nullptr);
    run(action, n);
    // Twelve updates apply 11 frames of time, so the action must still be running; the thirteenth
    // brings it to 0.2 s.
    frames(12);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "0.2 s is 12 frames after the first";
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    c.check(n);
  }
}

// From 350 to 10 the short way is 20 degrees forward, so halfway is 360. Plain interpolation
// between the two numbers would pass through 180.
TEST_F(ActionTest, RotateToTurnsTheShortWay) {
  node->setRotation(350);
  run(RotateTo::create(0.1f, 10), node);
  frames(4);
  EXPECT_NEAR(node->getRotation(), 360, 1e-3);
}

// Each MoveBy has to add its own share to the current position. If they wrote positions worked out
// from their start, the two would overwrite each other and the extra 5 set by hand would be lost;
// instead x ends at 60 + 5.
TEST_F(ActionTest, MoveByKeepsMovementMadeMeanwhile) {
  run(MoveBy::create(0.1f, Vec2(60, 0)), node);
  run(MoveBy::create(0.1f, Vec2(0, 30)), node);
  frames(4);
  node->setPositionX(node->getPositionX() + 5);
  frames(3);
  EXPECT_NEAR(node->getPositionX(), 65, 1e-3);
  EXPECT_NEAR(node->getPositionY(), 30, 1e-3);
}

// Factories answer bad input with null, and the wrapping actions refuse a null inner action, so a
// failed inner create passes outwards as null.
TEST_F(ActionTest, BadArgumentsGiveNull) {
  EXPECT_EQ(MoveTo::create(-1, Vec2()), nullptr);
  EXPECT_EQ(DelayTime::create(-0.1f), nullptr);
  EXPECT_EQ(Blink::create(1, 0), nullptr);
  EXPECT_EQ(CallFunc::create(nullptr), nullptr);
  EXPECT_EQ(CallFuncN::create(nullptr), nullptr);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(Repeat::create(DelayTime::create(1), 0), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(Sequence::create(nullptr), nullptr);
  // The last nullptr only ends the argument list. One before it counts as a missing action, and
  // the whole sequence is refused rather than cut short at that point.
  EXPECT_EQ(Sequence::create(DelayTime::create(1), nullptr, DelayTime::create(1), nullptr),
            nullptr);
  EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{}), nullptr);
  // A vector needs no end marker, so a null in it is a missing action even in last place.
  EXPECT_EQ(Sequence::create(std::vector<FiniteTimeAction*>{Show::create(), nullptr}), nullptr);
  EXPECT_EQ(Spawn::create(Hide::create(), nullptr, nullptr), nullptr);
  EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
  EXPECT_EQ(EaseElasticOut::create(DelayTime::create(1), 0), nullptr);
  EXPECT_EQ(EaseIn::create(DelayTime::create(1), -2), nullptr);
  EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// The closing update checks that the ignored calls left nothing in the manager that it would
// stumble over.
TEST_F(ActionTest, AddingNothingDoesNothing) {
  manager()->addAction(nullptr, node, false);
  manager()->addAction(DelayTime::create(1), nullptr, false);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  EXPECT_EQ(node->runAction(nullptr), nullptr);
  frames(1);
}

// Call 1 runs on the first update. The delay of 3 frames ends on update 4, where calls 2 and 3
// follow at once and the move begins; the move ends on update 7 and call 4 runs in that same
// update. Instant actions thus add neither frames nor duration.
TEST_F(ActionTest, SequenceRunsItsActionsInOrderAndInstantOnesTakeNoTime) {
  std::vector<int> calls;
  // The number is captured by value, because the callback runs long after this lambda has
  // returned.
  auto call = [&](int i) { return CallFunc::create([&calls, i] { calls.push_back(i); }); };
  auto* seq = Sequence::create(call(1), DelayTime::create(0.05f), call(2), call(3),
                               MoveTo::create(0.05f, Vec2(10, 0)), call(4), nullptr);
  ASSERT_NE(seq, nullptr);
  EXPECT_FLOAT_EQ(seq->getDuration(), 0.1f);
  run(seq, node);
  frames(1);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  frames(2);
  EXPECT_EQ(calls, (std::vector<int>{1}));
  frames(1);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
  frames(3);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(node->getPosition(), Vec2(10, 0));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Covers two edge shapes: a list with a single action, and a list whose total duration is zero.
// The second finishes within the first update, while the first runs on until update 4.
TEST_F(ActionTest, SequencesOfOneOrOfInstantActionsWork) {
  run(Sequence::create(MoveTo::create(0.05f, Vec2(3, 4)), nullptr), node);
  int calls = 0;
  run(Sequence::create(
          std::vector<FiniteTimeAction*>{CallFunc::create([&] { ++calls; }), Hide::create()}),
      node);
  frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(node->isVisible());
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  frames(3);
  EXPECT_EQ(node->getPosition(), Vec2(3, 4));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The second update shows that a finished CallFunc is not run again.
TEST_F(ActionTest, ActionsOfATargetRunInTheOrderAdded) {
  std::string order;
  run(CallFunc::create([&] { order += "a"; }), node);
  run(CallFunc::create([&] { order += "b"; }), node);
  run(CallFunc::create([&] { order += "c"; }), node);
  frames(2);
  EXPECT_EQ(order, "abc");
}

// After four updates 0.05 s have passed: the fade is complete and stays at 0, while the move is
// only halfway at 30. Hide acts on the first update although the spawn as a whole lasts 0.1 s.
TEST_F(ActionTest, SpawnRunsSideBySideAndLastsAsLongAsTheLongest) {
  auto* spawn = Spawn::create(MoveBy::create(0.1f, Vec2(60, 0)), FadeTo::create(0.05f, 0),
                              Hide::create(), nullptr);
  ASSERT_NE(spawn, nullptr);
  EXPECT_FLOAT_EQ(spawn->getDuration(), 0.1f);
  run(spawn, node);
  frames(1);
  EXPECT_FALSE(node->isVisible());
  frames(3);
  EXPECT_EQ(node->getOpacity(), 0);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  frames(3);
  EXPECT_EQ(node->getPositionX(), 60);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Three rounds of 3 frames end on update 10. Each round has to start the MoveBy again from where
// the node now stands, which gives x = 10 after the first round and 30 after the third.
TEST_F(ActionTest, RepeatStartsItsActionAfreshEachRound) {
  int rounds = 0;
  auto* once = Sequence::create(MoveBy::create(0.05f, Vec2(10, 0)),
                                CallFunc::create([&] { ++rounds; }), nullptr);
  auto* repeat = Repeat::create(once, 3);
  EXPECT_FLOAT_EQ(repeat->getDuration(), 0.15f);
  run(repeat, node);
  frames(4);
  EXPECT_EQ(rounds, 1);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
  frames(6);
  EXPECT_EQ(rounds, 3);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// With a total duration of zero all four rounds fall due in the first update.
TEST_F(ActionTest, RepeatOfAnInstantActionRunsEveryRoundAtOnce) {
  int calls = 0;
  run(Repeat::create(CallFunc::create([&] { ++calls; }), 4), node);
  frames(1);
  EXPECT_EQ(calls, 4);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatForeverNeverEndsAndKeepsTime) {
  int rounds = 0;
  run(RepeatForever::create(
          Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++rounds; }), nullptr)),
      node);
  // The 31 updates apply 30 frames of time, which is ten rounds of 3 frames. If each round began
  // with its own step without time, a round would take 4 updates and only seven would fit, so time
  // has to carry over between rounds.
  frames(1 + 30);
  EXPECT_EQ(rounds, 10);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

  // An instant inner action has no length to fill a frame with, so it runs once per update rather
  // than looping without end inside one.
  int perFrame = 0;
  run(RepeatForever::create(CallFunc::create([&] { ++perFrame; })), node);
  frames(5);
  EXPECT_EQ(perFrame, 5);
}

// The copy is made before seq starts, and its inner actions are objects of their own, so both can
// run side by side on different nodes. The Repeat is cloned too, to check that a clone reaches
// nested actions. Calls are one from seq and two from the repeated copy, since the cloned
// callbacks still count in the same variable.
TEST_F(ActionTest, ClonesStartFreshAndShareNoState) {
  int calls = 0;
  auto* seq = Sequence::create(MoveBy::create(0.05f, Vec2(10, 0)),
                               CallFunc::create([&] { ++calls; }), nullptr);
  auto* copy = seq->clone();
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->getActions().size(), 2u);
  EXPECT_NE(copy->getActions()[0], seq->getActions()[0]);
  Node* other = Node::create();
  run(seq, node);
  frames(2);
  run(Repeat::create(copy, 2)->clone(), other);
  frames(10);
  EXPECT_NEAR(node->getPositionX(), 10, 1e-3);
  EXPECT_NEAR(other->getPositionX(), 20, 1e-3);
  EXPECT_EQ(calls, 3);
}

// Two blinks in 0.2 s take 6 frames each, hidden in the first half and shown in the second. Twelve
// updates therefore see both states, and the thirteenth ends the action and puts the old
// visibility back.
TEST_F(ActionTest, BlinkTogglesVisibilityAndRestoresIt) {
  run(Blink::create(0.2f, 2), node);
  std::vector<bool> seen;
  for (int i = 0; i < 12; ++i) {
    frames(1);
    seen.push_back(node->isVisible());
  }
  EXPECT_NE(std::count(seen.begin(), seen.end(), false), 0);
  EXPECT_NE(std::count(seen.begin(), seen.end(), true), 0);
  frames(1);
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

  // Starting from a hidden node shows that the old state is restored, rather than the node simply
  // being shown. After five updates 4 of the 6 frames of the first blink have passed, so the node
  // is visible until the stop hides it again.
  node->setVisible(false);
  run(Blink::create(0.2f, 2), node);
  frames(5);
  EXPECT_TRUE(node->isVisible()) << "shown in the second half of the first blink";
  node->stopAllActions();
  EXPECT_FALSE(node->isVisible());
}

// The delay ends on update 4, so after three updates only the separate CallFunc has counted.
// RemoveSelf then takes the child away while the manager is still going through that child's
// actions.
TEST_F(ActionTest, RemoveSelfDuringUpdateStopsTheRestOfTheNode) {
  bool destroyed = false;
  Node* parent = Node::create();
  parent->retain();
  Node* child = WatchedNode::create(&destroyed);
  parent->addChild(child);
  int after = 0;
  run(Sequence::create(DelayTime::create(0.05f), RemoveSelf::create(),
                       CallFunc::create([&] { ++after; }), nullptr),
      child);
  run(CallFunc::create([&] { ++after; }), child);
  run(RepeatForever::create(MoveBy::create(0.05f, Vec2(1, 0))), child);
  int bystander = 0;
  run(RepeatForever::create(CallFunc::create([&] { ++bystander; })), node);
  // Drops the pool's reference to the child. Otherwise it would outlive its removal and destroyed
  // would stay false; parent and node survive because they are retained.
  AutoreleasePool::getInstance().clear();
  frames(3);
  EXPECT_EQ(after, 1) << "only the action that ran before the removal";
  EXPECT_FALSE(destroyed);
  frames(1);
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(parent->getChildrenCount(), 0u);
  frames(2);
  // One call for each of the 3 + 1 + 2 updates: the removal neither skipped nor repeated the other
  // target's action.
  EXPECT_EQ(bystander, 6);
  parent->release();
}

// After four updates the blink is in its first half and the node hidden. The stop made inside the
// first callback must prevent both the next step of the running sequence and the action added
// after it, even though both were due in the same update.
TEST_F(ActionTest, ACallbackCanStopAllActionsOfItsTarget) {
  int later = 0;
  run(Blink::create(1, 5), node);
  frames(4);
  run(Sequence::create(CallFunc::create([this] { node->stopAllActions(); }),
                       CallFunc::create([&] { ++later; }), nullptr),
      node);
  run(CallFunc::create([&] { ++later; }), node);
  frames(2);
  EXPECT_EQ(later, 0);
  EXPECT_TRUE(node->isVisible()) << "the stopped blink restored the visibility";
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// With the pool cleared, removing the child from its parent ends its life within the update, while
// its MoveBy is still waiting. The second update checks that the manager kept no entry that leads
// to the destroyed node.
TEST_F(ActionTest, ACallbackCanRemoveItsNodeFromTheParent) {
  bool destroyed = false;
  Node* parent = Node::create();
  parent->retain();
  Node* child = WatchedNode::create(&destroyed);
  parent->addChild(child);
  run(CallFuncN::create([](Node* n) { n->removeFromParent(); }), child);
  run(MoveBy::create(1, Vec2(5, 5)), child);
  AutoreleasePool::getInstance().clear();
  frames(1);
  EXPECT_TRUE(destroyed);
  frames(1);
  parent->release();
}

// The outer callback runs in frame 1 and adds the inner one during the update; the inner one
// records 2. Starting it in the same update would record 1, and an action that keeps adding others
// could then hold up the frame forever.
TEST_F(ActionTest, ActionsAddedDuringTheUpdateStartInTheNextFrame) {
  std::vector<int> frameOf;
  int frame = 0;
  run(CallFunc::create([&] { run(CallFunc::create([&] { frameOf.push_back(frame); }), node); }),
      node);
  // The loop counts in the variable that the callbacks captured by reference, so they see the
  // current frame number.
  for (frame = 1; frame <= 3; ++frame) frames(1);
  EXPECT_EQ(frameOf, (std::vector<int>{2}));
}

// Both nodes stand at 30 after four updates. The ten paused updates are not made up later: on
// resuming, the node moves on by one frame's 10 to 40, with no new first step that applies no
// time.
TEST_F(ActionTest, PausedTargetsDoNotAdvance) {
  Node* other = Node::create();
  run(MoveBy::create(0.1f, Vec2(60, 0)), node);
  run(MoveBy::create(0.1f, Vec2(60, 0)), other);
  frames(4);
  manager()->pauseTarget(node);
  EXPECT_TRUE(manager()->isTargetPaused(node));
  frames(10);
  EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
  EXPECT_EQ(other->getPositionX(), 60);
  manager()->resumeTarget(node);
  frames(1);
  EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
  frames(2);
  EXPECT_EQ(node->getPositionX(), 60);
}

// runAction pauses the target because the node is not running in a scene. The zero-length move
// would otherwise finish on the first update, so the unchanged position shows that no step was
// made.
TEST_F(ActionTest, ANodeOutsideTheRunningSceneStartsPaused) {
  node->runAction(MoveTo::create(0, Vec2(5, 5)));
  frames(2);
  EXPECT_EQ(node->getPosition(), Vec2(0, 0));
  EXPECT_TRUE(manager()->isTargetPaused(node));
  manager()->resumeTarget(node);
  frames(1);
  EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

// Two actions share tag 7. Lookup gives the one added first, stopActionByTag removes just that
// one, and stopAllActionsByTag takes the rest with that tag and leaves tag 8 running.
TEST_F(ActionTest, TagsFindAndStopActions) {
  auto tagged = [](int tag) {
    Action* a = DelayTime::create(1);
    a->setTag(tag);
    return a;
  };
  Action* first = run(tagged(7), node);
  run(tagged(7), node);
  run(tagged(8), node);
  EXPECT_EQ(node->getActionByTag(7), first);
  EXPECT_EQ(node->getActionByTag(9), nullptr);
  node->stopActionByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
  EXPECT_NE(node->getActionByTag(7), first);
  node->stopAllActionsByTag(7);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  EXPECT_EQ(node->getActionByTag(7), nullptr);
  EXPECT_NE(node->getActionByTag(8), nullptr);
}

TEST_F(ActionTest, FinishedAndRemovedActionsAreReleased) {
  Action* action = DelayTime::create(0.05f);
  action->retain();
  run(action, node);
  // The three references are the pool's, the test's own retain and the manager's. Clearing the
  // pool and finishing the action on update 4 leave only the test's.
  EXPECT_EQ(action->getReferenceCount(), 3u);
  AutoreleasePool::getInstance().clear();
  frames(4);
  EXPECT_EQ(action->getReferenceCount(), 1u);
  // The test's reference makes it possible to run the finished action again; removeAction has to
  // give up the manager's reference at once, without waiting for an update.
  run(action, node);
  manager()->removeAction(action);
  EXPECT_EQ(action->getReferenceCount(), 1u);
  action->release();
}

// What sets an ease apart: whether it is past the linear value at half time, and whether it goes
// beyond the target before settling on it.
struct EaseCase {
  const char* name;
  std::function<ActionInterval*(ActionInterval*)> wrap;
  bool aheadOfLinearAtHalf;
  bool overshoots;
};

TEST_F(ActionTest, EasesReshapeProgressAndEndExactly) {
  const std::vector<EaseCase> cases = {
      {"EaseElasticOut", [](ActionInterval* a) { return EaseElasticOut::create(a); }, true, true},
      {"EaseIn", [](ActionInterval* a) { return EaseIn::create(a, 2); }, false, false},
      {"EaseOut", [](ActionInterval* a) { return EaseOut::create(a, 2); }, true, false},
      {"EaseSineOut", [](ActionInterval* a) { return EaseSineOut::create(a); }, true, false},
      {"EaseBackOut", [](ActionInterval* a) { return EaseBackOut::create(a); }, true, true},
  };
  for (const EaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Node::create();
    ActionInterval* ease = c.wrap(MoveTo::create(0.5f, Vec2(100, 0)));
    ASSERT_NE(ease, nullptr);
    EXPECT_FLOAT_EQ(ease->getDuration(), 0.5f);
    run(ease, n);
    float highest = 0;
    float atHalf = 0;
    // 31 updates cover 30 frames. At i = 15 exactly 15 frames, or 0.25 s, have passed, where a
    // plain move would stand at 50.
    for (int i = 0; i <= 30; ++i) {
      frames(1);
      highest = std::max(highest, n->getPositionX());
      if (i == 15) atHalf = n->getPositionX();
    }
    EXPECT_EQ(atHalf > 50, c.aheadOfLinearAtHalf) << atHalf;
    // The extra half unit keeps rounding near 100 from counting as an overshoot.
    EXPECT_EQ(highest > 100.5f, c.overshoots) << highest;
    EXPECT_EQ(n->getPositionX(), 100);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
  }
}

// Calls the ease directly, without the manager, to see the exact progress it passes on. Both ends
// are compared without tolerance, so they must not carry the rounding error of a curve formula; at
// 0.2 the value has to be above 1, which is the overshoot.
TEST_F(ActionTest, EaseElasticOutEndsOnOne) {
  // Progress recorded through a target-free inner action.
  struct Probe : ActionInterval {
    void update(float t) override { last = t; }
    // Starts outside the range from 0 to 1, so that a missing call would not pass for a result.
    float last = -1;
  };
  auto* probe = new Probe();
  probe->setDuration(1);
  probe->autorelease();
  auto* ease = EaseElasticOut::create(probe, 0.3f);
  ease->startWithTarget(node);
  ease->update(1);
  EXPECT_EQ(probe->last, 1.0f);
  ease->update(0);
  EXPECT_EQ(probe->last, 0.0f);
  ease->update(0.2f);
  EXPECT_GT(probe->last, 1.0f);
}

// Gives each test a sprite showing frameList[3], which the animations leave out, so seeing index 3
// again means that the original was restored. The frames are not retained here, so a test must not
// clear the pool while it uses them.
class AnimateTest : public ActionTest {
 protected:
  void SetUp() override {
    ActionTest::SetUp();
    // Four pixels of 4 bytes make the 16 bytes. All look the same, because the frames are told
    // apart by pointer and not by picture.
    texture = Texture2D::createWithPixels(4, 1, std::vector<uint8_t>(16, 255));
    ASSERT_NE(texture, nullptr);
    for (int i = 0; i < 4; ++i) {
      frameList.push_back(SpriteFrame::createWithTexture(texture, Rect(i, 0, 1, 1)));
    }
    original = frameList[3];
    sprite = Sprite::createWithSpriteFrame(original);
    sprite->retain();
  }
  void TearDown() override {
    sprite->release();
    ActionTest::TearDown();
  }

  // Gives -1 when the sprite shows a frame outside the list.
  int shownFrame() const {
    for (size_t i = 0; i < frameList.size(); ++i) {
      if (sprite->getSpriteFrame() == frameList[i]) return static_cast<int>(i);
    }
    return -1;
  }

  Texture2D* texture = nullptr;
  std::vector<SpriteFrame*> frameList;
  SpriteFrame* original = nullptr;
  Sprite* sprite = nullptr;
};

// Each picture lasts 3 frames, so nine updates show 0, 1 and 2 three times each. The tenth ends
// the action and brings the original back.
TEST_F(AnimateTest, ShowsEachFrameInTurnThenRestoresTheOriginal) {
  Animation* animation =
      Animation::createWithSpriteFrames({frameList[0], frameList[1], frameList[2]}, 0.05f);
  animation->setRestoreOriginalFrame(true);
  Animate* animate = Animate::create(animation);
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.15f);
  run(animate, sprite);
  std::vector<int> shown;
  for (int i = 0; i < 9; ++i) {
    frames(1);
    shown.push_back(shownFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
  frames(1);
  EXPECT_EQ(shownFrame(), 3);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

// Two frames of 0.05 s played twice make 0.2 s. Update 13 ends the action, and without the restore
// flag it leaves frame 1 in place, hence the fourth 1 at the end.
TEST_F(AnimateTest, LoopsAndKeepsTheLastFrameUnlessAskedToRestore) {
  Animation* animation = Animation::createWithSpriteFrames({frameList[0], frameList[1]}, 0.05f, 2);
  ASSERT_EQ(animation->getLoops(), 2u);
  Animate* animate = Animate::create(animation);
  EXPECT_FLOAT_EQ(animate->getDuration(), 0.2f);
  run(animate, sprite);
  std::vector<int> shown;
  for (int i = 0; i < 13; ++i) {
    frames(1);
    shown.push_back(shownFrame());
  }
  EXPECT_EQ(shown, (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1}));
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
}

// A null frame is ignored, so three remain. Eight updates apply 7 frames of time, one past the 6
// of the first picture. The stop has to reach through RepeatForever to the Animate, which puts the
// original back.
TEST_F(AnimateTest, StoppingEarlyRestoresTheOriginalFrame) {
  Animation* animation = Animation::create();
  for (int i = 0; i < 3; ++i) animation->addSpriteFrame(frameList[i]);
  animation->addSpriteFrame(nullptr);
  animation->setDelayPerUnit(0.1f);
  animation->setRestoreOriginalFrame(true);
  EXPECT_EQ(animation->getFrames().size(), 3u);
  run(RepeatForever::create(Animate::create(animation)), sprite);
  frames(8);
  EXPECT_EQ(shownFrame(), 1);
  sprite->stopAllActions();
  EXPECT_EQ(shownFrame(), 3);
}

// The action ends on the first update although its duration is 1 s, since there is no frame to
// change on a plain node.
TEST_F(AnimateTest, DoesNothingOnANodeThatIsNotASprite) {
  run(Animate::create(Animation::createWithSpriteFrames({frameList[0]}, 1)), node);
  frames(1);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Creation refuses a negative delay or zero loops with null, while the setters bring such values
// to the nearest allowed one, 0 and 1. Null frames and files that cannot be loaded are left out
// without failing the rest.
TEST_F(AnimateTest, AnimationsRejectBadSettings) {
  EXPECT_EQ(Animation::createWithSpriteFrames({frameList[0]}, -1), nullptr);
  EXPECT_EQ(Animation::createWithSpriteFrames({frameList[0]}, 0.1f, 0), nullptr);
  Animation* animation = Animation::createWithSpriteFrames({nullptr, frameList[1]}, 0.1f);
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->getFrames().size(), 1u);
  animation->setLoops(0);
  EXPECT_EQ(animation->getLoops(), 1u);
  animation->setDelayPerUnit(-3);
  EXPECT_EQ(animation->getDelayPerUnit(), 0);
  animation->addSpriteFrameWithFile("no/such/image.png");
  EXPECT_EQ(animation->getFrames().size(), 1u);
  EXPECT_EQ(frameList[1]->getReferenceCount(), 2u) << "the animation holds its frames";
}

}  // namespace
