/*
 * Checks how a scroll view shares touches with a button inside it and with listeners behind it.
 * SetUp builds the view, fills it with content taller than itself and scrolls to a known offset;
 * the tests then send touches in screen coordinates and read the content's y, the count of tracked
 * touches and the phases the button reported. A touch on the button has to serve both sides: the
 * button sees the whole gesture while the view scrolls by it. Later tests cover a second finger,
 * touches outside the view and removal in the middle of a touch.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/event/EventListener.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TestImages.h"
#include "ui/KVZoomScrollView.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::testing::TempFolder;
using selvo::testing::writeSolidPng;

class Owner : public engine::Ref {
 public:
  bool onClick_Button(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
    phases.push_back(id);
    // Kept for ENDED only, since the flag of the earlier phases says nothing about where the
    // finger lifted.
    if (id == CLICK_EVENT_ENDED) endedInside = inside;
    return true;
  }
  std::vector<tagCLICK_EVENT_ID> phases;
  bool endedInside = false;
};

// A 480 x 640 view on 2000 points of content, shown from y = -600, with a 100 x 100
// button centred at (240, 900) in the content, that is at (240, 300) on the screen.
class ZoomScrollViewTest : public RunningSceneFixture {
 protected:
  // The content then spans -600 to 1400, so a drag of 100 either way still leaves the 640 high
  // view covered.
  static constexpr float kStartY = -600;

  void SetUp() override {
    RunningSceneFixture::SetUp();
    ASSERT_TRUE(writeSolidPng(folder.file("button.png"), 100, 100, {200, 50, 50, 255}));
    engine::FileUtils::getInstance()->setResourceRoot(folder.path());
    view = KVZoomScrollView::create();
    ASSERT_NE(view, nullptr);
    view->setContentSize(engine::Size(480, 640));
    view->setInnerContainerSize(engine::Size(480, 2000));
    // Without inertia the content rests where the finger left it, so exact positions can be
    // compared after a lift.
    view->setInertiaScrollEnabled(false);
    scene->addChild(view);
    button = TouchSprite::create("button.png", nullptr, nullptr, &owner,
                                 click_selector(Owner::onClick_Button));
    button->setPosition(240, 900);
    view->addChild(button);
    view->setInnerContainerPosition({0, kStartY});
    frames(1);
  }
  void TearDown() override {
    RunningSceneFixture::TearDown();
    engine::FileUtils::destroyInstance();
  }

  float contentY() const { return view->getInnerContainerPosition().y; }

  TempFolder folder;
  Owner owner;
  KVZoomScrollView* view = nullptr;
  TouchSprite* button = nullptr;
};

TEST_F(ZoomScrollViewTest, DragFollowsTheFingerOnceWhetherItStartsOnAButtonOrNot) {
  struct Case {
    const char* name;
    float x, y;
    bool onButton;
  };
  for (const Case& c : {Case{"on the button", 240, 300, true}, Case{"beside it", 60, 300, false}}) {
    SCOPED_TRACE(c.name);
    // Both cases use the same view and owner, so position and phases go back to their start before
    // each.
    view->setInnerContainerPosition({0, kStartY});
    owner.phases.clear();
    touchBegin(c.x, c.y);
    touchMove(c.x, c.y + 40);
    touchMove(c.x, c.y + 100);
    // The moves add up to 40 + 60 = 100, giving -500. If the touch were counted once through the
    // button and once through the view, the content would stand at -400.
    EXPECT_FLOAT_EQ(contentY(), kStartY + 100);
    touchEnd(c.x, c.y + 100);
    EXPECT_FLOAT_EQ(contentY(), kStartY + 100);
    EXPECT_EQ(view->getTrackedTouchCount(), 0u);
    EXPECT_EQ(!owner.phases.empty(), c.onButton);
  }
}

TEST_F(ZoomScrollViewTest, ButtonStillSeesTheWholeTouchWhileTheContentMoves) {
  touchBegin(240, 300);
  touchMove(240, 360);
  touchEnd(240, 360);
  ASSERT_EQ(owner.phases.size(), 3u);
  EXPECT_EQ(owner.phases[0], CLICK_EVENT_BEGAN);
  EXPECT_EQ(owner.phases[1], CLICK_EVENT_MOVED);
  EXPECT_EQ(owner.phases[2], CLICK_EVENT_ENDED);
  // The button travelled with the finger.
  EXPECT_TRUE(owner.endedInside);
}

TEST_F(ZoomScrollViewTest, TapReachesTheButtonAndLeavesTheContentAlone) {
  touchBegin(240, 300);
  touchEnd(240, 300);
  EXPECT_EQ(owner.phases, (std::vector<tagCLICK_EVENT_ID>{CLICK_EVENT_BEGAN, CLICK_EVENT_ENDED}));
  EXPECT_TRUE(owner.endedInside);
  EXPECT_FLOAT_EQ(contentY(), kStartY);
}

TEST_F(ZoomScrollViewTest, SecondFingerHoldsTheContentUntilItLifts) {
  touchBegin(100, 200, 0);
  touchMove(100, 250, 0);
  EXPECT_FLOAT_EQ(contentY(), kStartY + 50);
  touchBegin(300, 200, 1);
  EXPECT_EQ(view->getTrackedTouchCount(), 2u);
  touchMove(100, 350, 0);
  touchMove(300, 300, 1);
  // With two fingers down neither one scrolls: finger 0 went from 250 to 350 and finger 1 from 200
  // to 300, yet the content stays at -550.
  EXPECT_FLOAT_EQ(contentY(), kStartY + 50);
  touchEnd(300, 300, 1);
  touchMove(100, 380, 0);
  // Scrolling resumes from finger 0's last place, 350, so only the new 30 count: 50 + 30 = 80. The
  // 100 it moved while held are not made up.
  EXPECT_FLOAT_EQ(contentY(), kStartY + 80);
  touchEnd(100, 380, 0);
  EXPECT_EQ(view->getTrackedTouchCount(), 0u);
}

TEST_F(ZoomScrollViewTest, TouchesOutsideTheViewAreNotFollowed) {
  // The view reaches up to y = 640, so the touch starts 60 above it.
  touchBegin(240, 700);
  touchMove(240, 760);
  touchEnd(240, 760);
  EXPECT_EQ(view->getTrackedTouchCount(), 0u);
  EXPECT_FLOAT_EQ(contentY(), kStartY);
}

TEST_F(ZoomScrollViewTest, TouchesInsideTheViewDoNotReachListenersBeneathIt) {
  engine::Node* behind = engine::Node::create();
  // The negative z order places the node behind the view, so its listener is asked after the view.
  scene->addChild(behind, -1);
  int began = 0;
  auto* listener = engine::EventListenerTouchOneByOne::create();
  // Counts the call and claims the touch in one expression, as the raised count is above 0.
  listener->onTouchBegan = [&began](engine::Touch*, engine::Event*) { return ++began > 0; };
  dispatcher()->addEventListenerWithSceneGraphPriority(listener, behind);
  touchBegin(60, 300);
  touchEnd(60, 300);
  EXPECT_EQ(began, 0);
  touchBegin(60, 700);
  touchEnd(60, 700);
  // Above the view the same listener does get the touch, which shows that the 0 before was the
  // view's doing.
  EXPECT_EQ(began, 1);
}

TEST_F(ZoomScrollViewTest, OriginSizeIsTheFirstInnerSize) {
  EXPECT_EQ(view->getOriginSize(), engine::Size(480, 2000));
  view->setInnerContainerSize(engine::Size(480, 3000));
  EXPECT_EQ(view->getOriginSize(), engine::Size(480, 2000));
  EXPECT_EQ(view->getInnerContainerSize(), engine::Size(480, 3000));
}

TEST_F(ZoomScrollViewTest, LeavingTheSceneForgetsTouchesThatNeverEnded) {
  // The scroll view's own release() hides the reference count's.
  engine::Ref* keep = view;
  // Keeps the view alive after removeChild, so that its touch count can still be read.
  keep->retain();
  touchBegin(100, 200);
  EXPECT_EQ(view->getTrackedTouchCount(), 1u);
  // No touchEnd is sent; the removal alone has to clear the tracked touch.
  scene->removeChild(view);
  EXPECT_EQ(view->getTrackedTouchCount(), 0u);
  keep->release();
}

}  // namespace
