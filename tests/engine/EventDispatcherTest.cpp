/*
 * Sends touches and key presses to the event dispatcher of a running scene and checks which
 * listeners hear them, in what order and with what data. The fixture's helpers build listeners
 * whose callbacks append lines such as "front.began 0" to one shared log, then attach them to
 * nodes or register them with a fixed priority. Most checks compare that log with the whole
 * expected sequence, so a missing, extra or misplaced call fails the test. Several tests change
 * listeners, nodes or the dispatcher from inside a callback, while a dispatch is under way. Tests
 * with more than one phase clear the log in between when it has filled.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Node.h"
#include "tests/support/RunningSceneFixture.h"

namespace {

using namespace engine;

using Log = std::vector<std::string>;

// Touches 0 and 1 give "0,1" and an empty list gives an empty string: the comma is left out while
// nothing has been written yet.
std::string ids(const std::vector<Touch*>& touches) {
  std::string out;
  for (const Touch* t : touches) out += (out.empty() ? "" : ",") + std::to_string(t->getId());
  return out;
}

// Adds listener builders and the log to the running scene. The callbacks capture the fixture, so a
// listener must not be called once its test is over.
class EventDispatcherTest : public RunningSceneFixture {
 protected:
  // The node comes back without an extra reference, so it lives only as long as something such as
  // its parent holds it. A test that detaches a node and goes on using it must retain it first.
  static Node* addNode(Node* parent, int z) {
    Node* n = Node::create();
    parent->addChild(n, z);
    return n;
  }

  // A one-by-one listener that logs its calls and claims every touch when `claim` is set.
  EventListenerTouchOneByOne* oneByOne(const std::string& name, bool claim, bool swallow) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name and the claim are captured by value because the callback runs long after this
    // method has returned.
    l->onTouchBegan = [this, name, claim](Touch* t, Event*) {
      log.push_back(name + ".began " + std::to_string(t->getId()));
      // This result is the claim: after false, the listener gets no move, end or cancel for that
      // touch.
      return claim;
    };
    l->onTouchMoved = [this, name](Touch* t, Event*) {
      log.push_back(name + ".moved " + std::to_string(t->getId()));
    };
    l->onTouchEnded = [this, name](Touch* t, Event*) {
      log.push_back(name + ".ended " + std::to_string(t->getId()));
    };
    l->onTouchCancelled = [this, name](Touch* t, Event*) {
      log.push_back(name + ".cancelled " + std::to_string(t->getId()));
    };
    return l;
  }
  // With the defaults the listener claims each touch but lets it pass on to the listeners behind
  // it.
  EventListenerTouchOneByOne* oneByOneOn(Node* node, const std::string& name, bool claim = true,
                                         bool swallow = false) {
    EventListenerTouchOneByOne* l = oneByOne(name, claim, swallow);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }

  // One call carries all touches of a report, so a single log line lists their ids, as in
  // "all.moved 0,1". No cancel callback is set, so a cancel would leave no line.
  EventListenerTouchAllAtOnce* allAtOnceOn(Node* node, const std::string& name) {
    auto* l = EventListenerTouchAllAtOnce::create();
    l->onTouchesBegan = [this, name](const std::vector<Touch*>& t, Event*) {
      log.push_back(name + ".began " + ids(t));
    };
    l->onTouchesMoved = [this, name](const std::vector<Touch*>& t, Event*) {
      log.push_back(name + ".moved " + ids(t));
    };
    l->onTouchesEnded = [this, name](const std::vector<Touch*>& t, Event*) {
      log.push_back(name + ".ended " + ids(t));
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
  }

  // A null node registers the listener with fixed priority 1, which places it after the scene
  // graph listeners; otherwise the node's place in the scene decides. Keys are logged by number.
  EventListenerKeyboard* keysOn(Node* node, const std::string& name) {
    auto* l = EventListenerKeyboard::create();
    l->onKeyPressed = [this, name](KeyCode k, Event*) {
      log.push_back(name + ".pressed " + std::to_string(static_cast<int>(k)));
    };
    l->onKeyReleased = [this, name](KeyCode k, Event*) {
      log.push_back(name + ".released " + std::to_string(static_cast<int>(k)));
    };
    if (node) {
      dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    } else {
      dispatcher()->addEventListenerWithFixedPriority(l, 1);
    }
    return l;
  }

  // One finger down, along and up.
  static void tap() {
    touchBegin(100, 100);
    touchMove(110, 100);
    touchEnd(120, 100);
  }

  // Holds the calls of all listeners in the order they happened, which is what makes the order
  // between listeners testable.
  Log log;
};

// One row of the swallow test: how the two nodes are set up and the full log that a tap must then
// leave.
struct SwallowCase {
  const char* name;
  bool frontSwallows;
  bool frontAddedFirst;
  Log expected;
  // gtest finds this overload by the argument's type and prints the row's name in failure messages
  // instead of the raw bytes of the struct.
  friend void PrintTo(const SwallowCase& c, std::ostream* out) { *out << c.name; }
};

class EventDispatcherSwallowTest : public EventDispatcherTest,
                                   public ::testing::WithParamInterface<SwallowCase> {};

TEST_P(EventDispatcherSwallowTest, TheFrontClaimerGetsTheTouchFirstAndSwallowingStopsIt) {
  const SwallowCase& c = GetParam();
  Node* back = nullptr;
  Node* front = nullptr;
  // Added first, the front node owes its place to its higher z, 2 against 1. Added last, it shares
  // z 1 with the other node and is in front only because later siblings are drawn on top.
  if (c.frontAddedFirst) {
    front = addNode(scene, 2);
    back = addNode(scene, 1);
  } else {
    back = addNode(scene, 1);
    front = addNode(scene, 1);
  }
  // The back listener is registered first in both set-ups, so the expected logs can't come from
  // registration order.
  oneByOneOn(back, "back");
  oneByOneOn(front, "front", true, c.frontSwallows);
  tap();
  EXPECT_EQ(log, c.expected);
}

// Without swallowing, both listeners get each phase before the next one starts, so the two moves
// stand side by side. The closing function turns the row names into test names, which must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Claims, EventDispatcherSwallowTest,
    ::testing::Values(SwallowCase{"HigherZSwallows",
                                  true,
                                  true,
                                  {"front.began 0", "front.moved 0", "front.ended 0"}},
                      SwallowCase{"LaterSiblingSwallows",
                                  true,
                                  false,
                                  {"front.began 0", "front.moved 0", "front.ended 0"}},
                      SwallowCase{"NoSwallowing",
                                  false,
                                  true,
                                  {"front.began 0", "back.began 0", "front.moved 0", "back.moved 0",
                                   "front.ended 0", "back.ended 0"}}),
    [](const ::testing::TestParamInfo<SwallowCase>& c) { return c.param.name; });

// The front listener is set to swallow but declines the touch. Swallowing takes effect only with a
// claim, so the back listener still gets the begin and everything after it.
TEST_F(EventDispatcherTest, AListenerThatDeclinesATouchGetsNeitherItsMovesNorItsEnd) {
  oneByOneOn(addNode(scene, 1), "back");
  oneByOneOn(addNode(scene, 2), "front", false, true);
  tap();
  EXPECT_EQ(log, (Log{"front.began 0", "back.began 0", "back.moved 0", "back.ended 0"}));
}

// The call order is the drawing order reversed. A child with negative z is drawn before its parent
// and so is called after it: "frontBehind" follows "front", and "under" follows "scene".
TEST_F(EventDispatcherTest, SceneGraphListenersAreCalledFrontMostDrawnNodeFirst) {
  Node* back = addNode(scene, 0);
  Node* front = addNode(scene, 1);
  Node* under = addNode(scene, -1);
  Node* backChild = addNode(back, 100);
  Node* frontBehind = addNode(front, -5);
  const std::vector<std::pair<Node*, std::string>> named = {{back, "back"},
                                                            {front, "front"},
                                                            {under, "under"},
                                                            {backChild, "backChild"},
                                                            {frontBehind, "frontBehind"},
                                                            {scene, "scene"}};
  // Each listener declines, so the begin travels through the whole list.
  for (const auto& [node, name] : named) oneByOneOn(node, name, false);

  touchBegin(1, 1);
  EXPECT_EQ(log, (Log{"front.began 0", "frontBehind.began 0", "backChild.began 0", "back.began 0",
                      "scene.began 0", "under.began 0"}));

  log.clear();
  // Raising this node from 0 to 2 puts it above its sibling at 1, and its child moves along with
  // it. The change comes after a first dispatch, so an order worked out earlier must be refreshed.
  // The second touch has id 1 because finger 0 is still down.
  back->setLocalZOrder(2);
  touchBegin(1, 1, 1);
  EXPECT_EQ(log, (Log{"backChild.began 1", "back.began 1", "front.began 1", "frontBehind.began 1",
                      "scene.began 1", "under.began 1"}));
}

// Negative priorities run before the scene graph and positive ones after it, each group ascending:
// -5, -1, the node, 1, 3. They are added out of order on purpose.
TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraphInAscendingOrder) {
  oneByOneOn(addNode(scene, 0), "node", false);
  for (int priority : {3, -1, 1, -5}) {
    auto* l = oneByOne("p" + std::to_string(priority), false, false);
    dispatcher()->addEventListenerWithFixedPriority(l, priority);
  }
  // Zero is not accepted as a fixed priority: the listener stays unregistered and leaves no line
  // in the log.
  auto* zero = oneByOne("zero", false, false);
  dispatcher()->addEventListenerWithFixedPriority(zero, 0);
  touchBegin(1, 1);
  EXPECT_EQ(log, (Log{"p-5.began 0", "p-1.began 0", "node.began 0", "p1.began 0", "p3.began 0"}));
  EXPECT_FALSE(zero->isRegistered());
}

TEST_F(EventDispatcherTest, AllAtOnceListenersGetUnswallowedBeginsAndEveryLaterReport) {
  allAtOnceOn(scene, "all");
  auto* claimer = EventListenerTouchOneByOne::create();
  claimer->setSwallowTouches(true);
  // Claims, and so swallows, touch 0 only. The batched begin is therefore left with touch 1, while
  // the later move and end still report both.
  claimer->onTouchBegan = [](Touch* t, Event*) { return t->getId() == 0; };
  claimer->onTouchMoved = [this](Touch* t, Event*) {
    log.push_back("claimer.moved " + std::to_string(t->getId()));
  };
  dispatcher()->addEventListenerWithSceneGraphPriority(claimer, addNode(scene, 1));

  // The arguments are the ids, the scene positions and the view positions. View y is 800 minus
  // scene y, so 1 becomes 799.
  dispatcher()->handleTouchesBegin({0, 1}, {{1, 1}, {2, 2}}, {{1, 799}, {2, 798}});
  dispatcher()->handleTouchesMove({0, 1}, {{3, 3}, {4, 4}}, {{3, 797}, {4, 796}});
  dispatcher()->handleTouchesEnd({0, 1}, {{3, 3}, {4, 4}}, {{3, 797}, {4, 796}});
  EXPECT_EQ(log, (Log{"all.began 1", "claimer.moved 0", "all.moved 0,1", "all.ended 0,1"}));
}

TEST_F(EventDispatcherTest, CancelGoesToTheClaimer) {
  oneByOneOn(addNode(scene, 0), "node");
  touchBegin(1, 1);
  touchCancel(1, 1);
  // The cancel has ended the claim, so this move reaches nobody.
  touchMove(2, 2);
  EXPECT_EQ(log, (Log{"node.began 0", "node.cancelled 0"}));
}

TEST_F(EventDispatcherTest, AListenerRemovedDuringADispatchIsNeverCalledAgain) {
  EventListenerTouchOneByOne* back = oneByOneOn(addNode(scene, 1), "back");
  // The extra reference keeps the listener readable after the dispatcher lets go of it.
  back->retain();
  EventListenerTouchOneByOne* front = oneByOneOn(addNode(scene, 2), "front");
  front->onTouchBegan = [this, back, front](Touch*, Event*) {
    log.push_back("front.began");
    dispatcher()->removeEventListener(back);
    dispatcher()->removeEventListener(front);
    // The touch is claimed here, yet the removed listener must get neither its move nor its end.
    return true;
  };
  tap();
  EXPECT_EQ(log, (Log{"front.began"}));
  EXPECT_FALSE(back->isRegistered());
  // Give the dispatcher a frame to drop what it still holds; the one reference counted next is the
  // test's own.
  frames(1);
  EXPECT_EQ(back->getReferenceCount(), 1u);
  back->release();
}

TEST_F(EventDispatcherTest, AListenerRemovedAndAddedAgainDuringADispatchStays) {
  Node* node = addNode(scene, 1);
  EventListenerTouchOneByOne* l = oneByOneOn(node, "node");
  EventListenerTouchOneByOne* front = oneByOneOn(addNode(scene, 2), "front", false);
  // The listener is taken out and put back before its turn comes. It must still get this very
  // touch, unlike a listener that is new to the dispatcher.
  front->onTouchBegan = [this, l, node](Touch*, Event*) {
    dispatcher()->removeEventListener(l);
    dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return false;
  };
  touchBegin(1, 1);
  touchEnd(1, 1);
  EXPECT_TRUE(l->isRegistered());
  EXPECT_EQ(log, (Log{"node.began 0", "node.ended 0"}));
}

TEST_F(EventDispatcherTest, AListenerAddedDuringADispatchWaitsForTheNextOne) {
  Node* node = addNode(scene, 1);
  auto* adder = oneByOneOn(addNode(scene, 2), "adder", false);
  adder->onTouchBegan = [this, node](Touch*, Event*) {
    // The log is empty only during the first begin, so the listener is added once. It misses touch
    // 0 and hears touch 1, after the adder because its node has the lower z.
    if (log.empty()) oneByOneOn(node, "added");
    log.push_back("adder.began");
    return false;
  };
  touchBegin(1, 1);
  touchBegin(1, 1, 1);
  EXPECT_EQ(log, (Log{"adder.began", "adder.began", "added.began 1"}));
}

TEST_F(EventDispatcherTest, AHandlerMayRemoveTheNodeOfAListenerFurtherBack) {
  Node* back = addNode(scene, 1);
  oneByOneOn(back, "back");
  auto* front = oneByOneOn(addNode(scene, 2), "front", false);
  // The handler declines, so the touch would go on to the back node. Its listener has to drop out
  // of the dispatch already under way, without the freed node being used.
  front->onTouchBegan = [this, back](Touch*, Event*) {
    log.push_back("front.began");
    back->removeFromParent();
    return false;
  };
  // Only the scene holds the node now: removing it frees it.
  frames(1);
  tap();
  EXPECT_EQ(log, (Log{"front.began"}));
}

TEST_F(EventDispatcherTest, ListenersOfNodesOutsideTheRunningSceneGetNothing) {
  Node* detached = Node::create();
  // The node has no parent at the start and again after its removal, so the test must hold it
  // until the end.
  detached->retain();
  oneByOneOn(detached, "node");
  tap();
  // Running in its own right is not enough: it has to be drawn by the running scene.
  detached->onEnter();
  tap();
  detached->onExit();
  EXPECT_TRUE(log.empty());

  scene->addChild(detached);
  tap();
  EXPECT_EQ(log, (Log{"node.began 0", "node.moved 0", "node.ended 0"}));

  log.clear();
  detached->pause();
  tap();
  // Resumed before it is removed, so that the silence of the last tap is due to the removal alone.
  detached->resume();
  detached->removeFromParent();
  tap();
  EXPECT_TRUE(log.empty());
  detached->release();
}

// Disabling hides reports but doesn't drop the claim: the move to (2, 2) is lost and the one to
// (3, 3) arrives. An end does close the claim even while the listener is disabled, so the move to
// (4, 4) goes nowhere and the next begin starts afresh.
TEST_F(EventDispatcherTest, DisabledListenersGetNothingAndClaimsEndWithTheFinger) {
  EventListenerTouchOneByOne* l = oneByOneOn(addNode(scene, 1), "node");
  l->setEnabled(false);
  tap();
  EXPECT_TRUE(log.empty());

  l->setEnabled(true);
  touchBegin(1, 1);
  l->setEnabled(false);
  touchMove(2, 2);
  l->setEnabled(true);
  touchMove(3, 3);
  l->setEnabled(false);
  touchEnd(3, 3);
  l->setEnabled(true);
  touchMove(4, 4);
  touchBegin(5, 5);
  EXPECT_EQ(log, (Log{"node.began 0", "node.moved 0", "node.began 0"}));
}

// Disabling the dispatcher also makes it forget fingers that are down. Finger 0 gets no further
// move, and its next begin counts as new. Finger 1 went down unseen, so its later reports are
// ignored too.
TEST_F(EventDispatcherTest, ADisabledDispatcherDropsAllInput) {
  oneByOneOn(addNode(scene, 1), "node");
  keysOn(scene, "keys");
  touchBegin(1, 1);
  dispatcher()->setEnabled(false);
  touchMove(2, 2);
  touchEnd(2, 2);
  touchBegin(3, 3, 1);
  dispatcher()->handleKey(KeyCode::KEY_BACK, true);
  dispatcher()->setEnabled(true);
  touchMove(4, 4, 1);
  touchEnd(4, 4, 1);
  touchMove(4, 4);
  touchBegin(5, 5);
  EXPECT_EQ(log, (Log{"node.began 0", "node.began 0"}));
}

TEST_F(EventDispatcherTest, EveryEnabledKeyboardListenerGetsTheBackKey) {
  // Guards the number 6 written into the expected log lines.
  static_assert(static_cast<int>(KeyCode::KEY_BACK) == 6);
  keysOn(nullptr, "fixed");
  keysOn(addNode(scene, 1), "node");
  keysOn(addNode(scene, 2), "off")->setEnabled(false);
  dispatcher()->handleKey(KeyCode::KEY_BACK, true);
  dispatcher()->handleKey(KeyCode::KEY_BACK, false);
  EXPECT_EQ(log, (Log{"node.pressed 6", "fixed.pressed 6", "node.released 6", "fixed.released 6"}));
}

TEST_F(EventDispatcherTest, StopPropagationEndsTheDispatch) {
  oneByOneOn(addNode(scene, 1), "back");
  auto* front = oneByOneOn(addNode(scene, 2), "front", false);
  // The front listener declines, so without the stop the back listener would have been next.
  front->onTouchBegan = [this](Touch*, Event* e) {
    log.push_back("front.began");
    e->stopPropagation();
    return false;
  };
  touchBegin(1, 1);
  EXPECT_EQ(log, (Log{"front.began"}));
}

TEST_F(EventDispatcherTest, TouchRecordsFollowTheFingerById) {
  // Values are copied out during the callback, so the checks at the end don't depend on the touch
  // object.
  struct Seen {
    int id;
    Vec2 location;
    Vec2 inView;
  };
  Node* node = addNode(scene, 1);
  std::vector<Seen> seen;
  auto* l = EventListenerTouchOneByOne::create();
  l->onTouchBegan = [&seen, node](Touch* t, Event* e) {
    EXPECT_EQ(e->getCurrentTarget(), node);
    EXPECT_EQ(t->getStartLocation(), t->getLocation());
    EXPECT_EQ(t->getPreviousLocation(), t->getLocation());
    seen.push_back({t->getId(), t->getLocation(), t->getLocationInView()});
    return true;
  };
  l->onTouchMoved = [&seen](Touch* t, Event*) {
    EXPECT_EQ(t->getStartLocation(), Vec2(10, 20));
    seen.push_back({t->getId(), t->getLocation(), t->getLocationInView()});
  };
  l->onTouchEnded = l->onTouchMoved;
  dispatcher()->addEventListenerWithSceneGraphPriority(l, node);

  // Five reports leave three records. Finger 8 never began, so its move is dropped, and the second
  // end of finger 7 comes after the finger is already up.
  dispatcher()->handleTouchesBegin({7}, {{10, 20}}, {{10, 780}});
  dispatcher()->handleTouchesMove({8}, {{1, 1}}, {{1, 799}});
  // A second begin for a finger that is down is a move.
  dispatcher()->handleTouchesBegin({7}, {{15, 30}}, {{15, 770}});
  dispatcher()->handleTouchesEnd({7}, {{16, 31}}, {{16, 769}});
  dispatcher()->handleTouchesEnd({7}, {{17, 32}}, {{17, 768}});
  // Stops the test here if the count is wrong, before the elements are indexed.
  ASSERT_EQ(seen.size(), 3u);
  for (const Seen& t : seen) EXPECT_EQ(t.id, 7);
  EXPECT_EQ(seen[0].location, Vec2(10, 20));
  EXPECT_EQ(seen[1].location, Vec2(15, 30));
  EXPECT_EQ(seen[1].inView, Vec2(15, 770));
  EXPECT_EQ(seen[2].location, Vec2(16, 31));
}

// Each move shifts the current point into the previous one and leaves the start alone. The delta
// is the last step: (18, 21) minus (15, 25) gives (3, -4).
TEST_F(EventDispatcherTest, TouchKeepsWhereItStartedAndWhereItWasLast) {
  Touch t;
  t.setTouchInfo(3, {10, 20}, {10, 780});
  t.moveTo({15, 25}, {15, 775});
  t.moveTo({18, 21}, {18, 779});
  EXPECT_EQ(t.getStartLocation(), Vec2(10, 20));
  EXPECT_EQ(t.getPreviousLocation(), Vec2(15, 25));
  EXPECT_EQ(t.getLocation(), Vec2(18, 21));
  EXPECT_EQ(t.getDelta(), Vec2(3, -4));
  EXPECT_EQ(t.getLocationInView(), Vec2(18, 779));
}

TEST_F(EventDispatcherTest, NullAndUnevenInputIsIgnored) {
  dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, scene);
  dispatcher()->addEventListenerWithSceneGraphPriority(EventListenerKeyboard::create(), nullptr);
  dispatcher()->removeEventListener(nullptr);
  dispatcher()->removeEventListenersForTarget(nullptr);
  dispatcher()->dispatchEvent(nullptr);
  oneByOneOn(scene, "scene");
  // Two ids come with one position and no view positions. Touch 0 still arrives, and touch 1,
  // which has no position, is left out.
  dispatcher()->handleTouchesBegin({0, 1}, {{1, 1}}, {});
  EXPECT_EQ(log, (Log{"scene.began 0"}));
}

}  // namespace
