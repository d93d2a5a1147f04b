/*
 * Sends touches through the director's event dispatcher to a scroll view, runs frames, then checks
 * where its inner container lies and which events it reported. The fixture puts one vertical view
 * in a running scene and logs its events; press, move and release play a single finger, and frames
 * lets simulated time pass. Touch points and container positions count y upwards, so a finger
 * moving up raises the container from kTop towards kBottom. Dragging acts at once, while gliding,
 * bouncing back and timed scrolling need frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/DrawRecorder.h"
#include "tests/engine/RenderProbe.h"

using engine::Director;
using engine::Size;
using engine::Vec2;
using engine::ui::ScrollView;
using EventType = ScrollView::EventType;

namespace {

constexpr float kFrame = 1.0f / 60;
// A 200 x 300 view port at (40, 100) onto 1000 points of content: the top of the
// content shows with the container at y = 300 - 1000.
constexpr float kTop = -700;
constexpr float kBottom = 0;

class ScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Director* director = Director::getInstance();
    engine::Scene* scene = engine::Scene::create();
    view = ScrollView::create();
    view->setContentSize(Size(200, 300));
    view->setInnerContainerSize(Size(200, 1000));
    view->setPosition(40, 100);
    view->addEventListener([this](engine::Ref*, EventType type) { events.push_back(type); });
    scene->addChild(view);
    director->runWithScene(scene);
    // One frame runs before the log is emptied, so events from setting up do not enter the counts
    // that tests make later.
    frames(1);
    events.clear();
  }
  void TearDown() override {
    Director::destroyInstance();
    engine::AutoreleasePool::getInstance().clear();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
  }
  void press(float x, float y) {
    Director::getInstance()->getEventDispatcher()->handleTouchesBegin({1}, {Vec2(x, y)}, {});
  }
  void move(float x, float y) {
    Director::getInstance()->getEventDispatcher()->handleTouchesMove({1}, {Vec2(x, y)}, {});
  }
  void release(float x, float y) {
    Director::getInstance()->getEventDispatcher()->handleTouchesEnd({1}, {Vec2(x, y)}, {});
  }
  float y() const { return view->getInnerContainerPosition().y; }
  int count(EventType type) const {
    int n = 0;
    for (EventType e : events) n += e == type;
    return n;
  }

  ScrollView* view = nullptr;
  std::vector<EventType> events;
};

TEST_F(ScrollViewTest, StartsAtTheTopAndFollowsADrag) {
  EXPECT_EQ(y(), kTop);
  press(100, 200);
  EXPECT_TRUE(view->isDragging());
  move(100, 260);
  EXPECT_EQ(y(), kTop + 60);
  move(150, 230);  // sideways movement is ignored by a vertical view
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, kTop + 30));
  release(150, 230);
  EXPECT_FALSE(view->isDragging());
  frames(30);
  EXPECT_EQ(y(), kTop + 30);
  EXPECT_GT(count(EventType::SCROLLING), 0);
  EXPECT_GT(count(EventType::CONTAINER_MOVED), 0);
}

TEST_F(ScrollViewTest, WithoutBounceTheEndsStopTheContent) {
  press(100, 300);
  move(100, 200);
  EXPECT_EQ(y(), kTop);
  // 1800 points up from -700 would give 1100 and is cut to 0. The next move pushes 500 further
  // against the same end, yet the end is reported once.
  move(100, 2000);
  EXPECT_EQ(y(), kBottom);
  move(100, 2500);
  EXPECT_EQ(y(), kBottom);
  release(100, 2500);
  frames(30);
  EXPECT_EQ(y(), kBottom);
  EXPECT_EQ(count(EventType::SCROLL_TO_BOTTOM), 1);
  EXPECT_EQ(count(EventType::BOUNCE_TOP) + count(EventType::BOUNCE_BOTTOM), 0);
}

TEST_F(ScrollViewTest, BounceOverscrollsWithResistanceAndEasesBack) {
  view->setBounceEnabled(true);
  press(100, 300);
  move(100, 200);
  // Past the end the content follows at half the finger's way: 100 points down give -750. At the
  // bottom below, 80 points up give 40.
  EXPECT_EQ(y(), kTop - 50);
  release(100, 200);
  EXPECT_EQ(count(EventType::BOUNCE_TOP), 1);
  frames(30);
  EXPECT_EQ(y(), kTop);
  EXPECT_EQ(count(EventType::AUTOSCROLL_ENDED), 1);

  view->jumpToBottom();
  press(100, 200);
  move(100, 280);
  EXPECT_EQ(y(), kBottom + 40);
  release(100, 280);
  EXPECT_EQ(count(EventType::BOUNCE_BOTTOM), 1);
  frames(30);
  EXPECT_EQ(y(), kBottom);
}

TEST_F(ScrollViewTest, OnlyTouchesInsideTheViewPortAreClaimed) {
  struct Case {
    const char* name;
    Vec2 at;
    bool claimed;
  };
  // The view spans x 40 to 240 and y 100 to 400, so (239, 399) lies one point inside its upper
  // right corner.
  for (const Case& c : {Case{"left of it", {20, 200}, false}, Case{"below it", {100, 90}, false},
                        Case{"above it", {100, 410}, false}, Case{"inside", {239, 399}, true}}) {
    view->jumpToTop();
    press(c.at.x, c.at.y);
    move(c.at.x, c.at.y + 50);
    EXPECT_EQ(view->isDragging(), c.claimed) << c.name;
    EXPECT_EQ(y(), c.claimed ? kTop + 50 : kTop) << c.name;
    release(c.at.x, c.at.y + 50);
  }
  view->setTouchEnabled(false);
  press(100, 200);
  move(100, 250);
  // Still kTop + 50 because the last case of the loop left it there; with touch disabled the new
  // 50 point drag adds nothing.
  EXPECT_EQ(y(), kTop + 50);
  release(100, 250);
  view->setTouchEnabled(true);
  view->setVisible(false);
  press(100, 200);
  EXPECT_FALSE(view->isDragging());
  release(100, 200);
}

TEST_F(ScrollViewTest, JumpsToAPercentageOfTheScrollRange) {
  struct Case {
    float percent;
    float y;
  };
  // y = -700 * (1 - percent / 100), with the percentage held to 0 to 100: 25 gives -525, and 150
  // counts as 100.
  for (const Case& c : {Case{0, kTop}, Case{25, -525}, Case{50, -350}, Case{100, kBottom},
                        Case{-10, kTop}, Case{150, kBottom}}) {
    view->jumpToPercentVertical(c.percent);
    EXPECT_FLOAT_EQ(y(), c.y) << c.percent;
  }
  view->jumpToTop();
  EXPECT_EQ(y(), kTop);
  EXPECT_EQ(count(EventType::SCROLLING), 0);
  EXPECT_GT(count(EventType::CONTAINER_MOVED), 0);
  // The bottom is reached by 100 and 150, the top by -10 and the closing jumpToTop. The first
  // jump, to 0, counts for nothing since the view is there already.
  EXPECT_EQ(count(EventType::SCROLL_TO_BOTTOM), 2);
  EXPECT_EQ(count(EventType::SCROLL_TO_TOP), 2);
}

TEST_F(ScrollViewTest, ScrollsToAPercentageOverTime) {
  view->scrollToPercentVertical(100, 1, false);
  EXPECT_TRUE(view->isAutoScrolling());
  frames(30);
  EXPECT_NEAR(y(), -350, 1);
  // One frame more than the second needs, as sixty float steps of 1/60 may add up to slightly less
  // than 1.
  frames(31);
  EXPECT_EQ(y(), kBottom);
  EXPECT_FALSE(view->isAutoScrolling());
  EXPECT_EQ(count(EventType::AUTOSCROLL_ENDED), 1);

  // Attenuated: most of the way is covered in the first half.
  view->scrollToPercentVertical(0, 1, true);
  frames(30);
  // 0.875 is 1 - 0.5 cubed, the share a cubic ease-out has covered at half time: y is near -612.5,
  // with 87.5 points left.
  EXPECT_NEAR(y(), kTop * 0.875f, 2);
  // A touch stops it where it is.
  press(100, 200);
  const float stopped = y();
  frames(30);
  EXPECT_EQ(y(), stopped);
  release(100, 200);
}

TEST_F(ScrollViewTest, AFlingGlidesOnAndComesToRest) {
  auto fling = [this] {
    view->jumpToTop();
    press(100, 110);
    // Ten points in each of ten frames is 600 points a second. Without the frames the moves would
    // take no simulated time and give no measure of speed.
    for (int i = 1; i <= 10; ++i) {
      move(100, 110 + 10.0f * i);
      frames(1);
    }
    release(100, 210);
    return y();
  };
  const float released = fling();
  EXPECT_EQ(released, kTop + 100);
  frames(120);
  const float rest = y();
  EXPECT_GT(rest, released + 50);
  EXPECT_LE(rest, kBottom);
  frames(30);
  EXPECT_EQ(y(), rest);

  view->setInertiaScrollEnabled(false);
  EXPECT_EQ(fling(), kTop + 100);
  frames(60);
  EXPECT_EQ(y(), kTop + 100);
}

TEST_F(ScrollViewTest, AFlingStopsAtTheEndWithoutBounce) {
  // 90 percent is y = -70, so the 200 point drag meets the end at its fourth move, and the speed
  // left at release must not report the end again.
  view->jumpToPercentVertical(90);
  press(100, 110);
  for (int i = 1; i <= 10; ++i) {
    move(100, 110 + 20.0f * i);
    frames(1);
  }
  release(100, 310);
  frames(120);
  EXPECT_EQ(y(), kBottom);
  EXPECT_EQ(count(EventType::SCROLL_TO_BOTTOM), 1);
}

TEST_F(ScrollViewTest, InnerSizeKeepsTheTopAndNeverShrinksBelowTheView) {
  view->setInnerContainerSize(Size(200, 500));
  EXPECT_EQ(y(), -200);
  view->jumpToBottom();
  // The content's upper edge stays where it is: 0 + 500 = 500 before, -100 + 600 = 500 after.
  view->setInnerContainerSize(Size(200, 600));
  EXPECT_EQ(y(), -100);
  view->setInnerContainerSize(Size(50, 50));
  // Each side is raised to the view's own, 200 x 300. Nothing is left to scroll, so the only
  // position allowed is (0, 0), whatever is asked for.
  EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
  EXPECT_EQ(y(), 0);
  view->setInnerContainerPosition(Vec2(-30, 500));
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainer) {
  engine::Node* item = engine::Node::create();
  view->addChild(item, 2, 77);
  EXPECT_EQ(item->getParent(), view->getInnerContainer());
  EXPECT_EQ(view->getInnerContainer()->getChildByTag(77), item);
  engine::Node* named = engine::Node::create();
  view->addChild(named, 0, "row");
  EXPECT_EQ(view->getInnerContainer()->getChildByName("row"), named);
  view->removeChild(item);
  EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 1u);
  view->removeAllChildren();
  EXPECT_EQ(view->getInnerContainer()->getChildrenCount(), 0u);
  // Removing children through the view empties the inner container but leaves the container itself
  // as the view's one child.
  EXPECT_EQ(view->getChildrenCount(), 1u);
}

TEST_F(ScrollViewTest, DrawingIsClippedToTheViewPort) {
  view->addChild(engine::LayerColor::create(engine::Color4B(255, 0, 0, 255), 200, 1000));
  DrawRecorder recorder;
  engine::Renderer renderer(&recorder);
  renderer.beginFrame(kClear);
  view->visit(renderer, engine::AffineTransform(), 0);
  ASSERT_EQ(recorder.clips.size(), 1u);
  // The clip counts y downwards from the top of an 800 high design: 800 - (100 + 300) = 400.
  EXPECT_EQ(recorder.clips[0], engine::Rect(40, 400, 200, 300));
  EXPECT_EQ(recorder.pops, 1);
  EXPECT_FALSE(recorder.batches.empty());

  view->setClippingEnabled(false);
  recorder.clips.clear();
  view->visit(renderer, engine::AffineTransform(), 0);
  EXPECT_TRUE(recorder.clips.empty());
}

TEST_F(ScrollViewTest, TheScrollBarShowsWhileScrollingAndThenFades) {
  DrawRecorder recorder;
  engine::Renderer renderer(&recorder);
  // The bar is a thin quad at the right edge of the view.
  auto barDrawn = [&] {
    renderer.beginFrame(kClear);
    view->visit(renderer, engine::AffineTransform(), 0);
    for (const DrawRecorder::Batch& b : recorder.batches)
      if (b.vertices.size() == 4 && b.vertices[0].position.x == 234) return true;
    return false;
  };
  EXPECT_FALSE(barDrawn());
  view->jumpToPercentVertical(50);
  EXPECT_FALSE(barDrawn());
  press(100, 200);
  move(100, 250);
  EXPECT_TRUE(barDrawn());
  frames(30);
  EXPECT_TRUE(barDrawn());
  release(100, 250);
  frames(90);
  EXPECT_FALSE(barDrawn());
  view->setScrollBarEnabled(false);
  view->scrollToTop(0, false);
  EXPECT_FALSE(barDrawn());
}

TEST_F(ScrollViewTest, AHorizontalViewMovesAcross) {
  view->setDirection(ScrollView::Direction::HORIZONTAL);
  view->setInnerContainerSize(Size(800, 300));
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(0, 0));
  press(200, 200);
  move(100, 260);
  // The range is 200 - 800 = -600 to 0; the 60 points of upward movement are ignored, and the long
  // move after this stops at -600.
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-100, 0));
  move(-900, 260);
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-600, 0));
  release(-900, 260);
  view->jumpToPercentHorizontal(50);
  EXPECT_EQ(view->getInnerContainerPosition(), Vec2(-300, 0));
}

}  // namespace
