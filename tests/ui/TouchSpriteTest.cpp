/*
 * Drives buttons with simulated touches and checks what they report to their owner and which of
 * their images they show. The fixture writes three 100 x 40 images, and its button helper puts a
 * button into the running scene, where touchBegin, touchMove and touchEnd can reach it. Clicks
 * arrive at an Owner, which logs them in order and whose answer to BEGAN decides whether the
 * button takes the touch. Most checks therefore read the log by position after the touch has
 * ended.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/FileUtils.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TestImages.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::testing::TempFolder;
using selvo::testing::writeSolidPng;

struct Click {
  tagCLICK_EVENT_ID id;
  int tag;
  bool inside;
};

// Owner of buttons: records every click and answers BEGAN as told.
class Owner : public engine::Ref {
 public:
  bool onClick_Button(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int tag, bool inside) {
    clicks.push_back({id, tag, inside});
    return claim;
  }
  std::vector<Click> clicks;
  // Returned for every event; a test that wants BEGAN refused must clear it before the touch
  // starts.
  bool claim = true;
};

class TouchSpriteTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    RunningSceneFixture::SetUp();
    ASSERT_TRUE(writeSolidPng(folder.file("normal.png"), 100, 40, {200, 50, 50, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("selected.png"), 100, 40, {250, 90, 90, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("disabled.png"), 100, 40, {90, 90, 90, 255}));
    engine::FileUtils::getInstance()->setResourceRoot(folder.path());
  }
  void TearDown() override {
    RunningSceneFixture::TearDown();
    engine::FileUtils::destroyInstance();
  }

  // A 100 x 40 button centred at (x, y).
  TouchSprite* button(Owner* target, float x, float y, int tag, engine::Node* parent = nullptr) {
    // A null target gets a null selector as well, which gives a button that reports to nobody.
    TouchSprite* b = TouchSprite::create("normal.png", "selected.png", "disabled.png", target,
                                         target ? click_selector(Owner::onClick_Button) : nullptr);
    b->setAnchorPoint({0.5f, 0.5f});
    b->setPosition(x, y);
    b->setTag(tag);
    (parent ? parent : scene)->addChild(b);
    return b;
  }

  TempFolder folder;
  // Buttons are handed its address; as a fixture member it still exists while TearDown runs.
  Owner owner;
};

TEST_F(TouchSpriteTest, TapInsideReportsBeganThenEndedInside) {
  TouchSprite* b = button(&owner, 240, 400, 7);
  ASSERT_EQ(b->getContentSize(), engine::Size(100, 40));
  // The button covers x 190 to 290 and y 380 to 420, so this point is inside but off centre.
  touchBegin(250, 410);
  EXPECT_TRUE(b->isSelected());
  EXPECT_TRUE(b->getSelectedImage()->isVisible());
  EXPECT_FALSE(b->getNormalImage()->isVisible());
  touchEnd(250, 410);
  ASSERT_EQ(owner.clicks.size(), 2u);
  EXPECT_EQ(owner.clicks[0].id, CLICK_EVENT_BEGAN);
  EXPECT_EQ(owner.clicks[0].tag, 7);
  EXPECT_EQ(owner.clicks[1].id, CLICK_EVENT_ENDED);
  EXPECT_TRUE(owner.clicks[1].inside);
  EXPECT_FALSE(b->isSelected());
  EXPECT_TRUE(b->getNormalImage()->isVisible());
}

TEST_F(TouchSpriteTest, LeavingAndEndingOutsideEndsWithInsideFalse) {
  TouchSprite* b = button(&owner, 240, 400, 1);
  touchBegin(240, 400);
  // x = 400 lies beyond the right edge at 290. The finger is still down, so the button loses its
  // selected look but keeps following the touch.
  touchMove(400, 400);
  EXPECT_FALSE(b->isSelected());
  touchEnd(400, 400);
  // One event per phase: BEGAN, MOVED, ENDED. The last still arrives although the finger is
  // outside.
  ASSERT_EQ(owner.clicks.size(), 3u);
  EXPECT_EQ(owner.clicks[1].id, CLICK_EVENT_MOVED);
  EXPECT_FALSE(owner.clicks[1].inside);
  EXPECT_EQ(owner.clicks[2].id, CLICK_EVENT_ENDED);
  EXPECT_FALSE(owner.clicks[2].inside);
}

TEST_F(TouchSpriteTest, LeavingAndComingBackStillClicks) {
  button(&owner, 240, 400, 1);
  touchBegin(240, 400);
  touchMove(20, 20);
  // Back within 190 to 290 and 380 to 420. Only the place where the finger lifts decides the final
  // inside flag, not the trip to (20, 20).
  touchMove(260, 390);
  touchEnd(260, 390);
  ASSERT_FALSE(owner.clicks.empty());
  EXPECT_EQ(owner.clicks.back().id, CLICK_EVENT_ENDED);
  EXPECT_TRUE(owner.clicks.back().inside);
}

TEST_F(TouchSpriteTest, RefusedBeganPassesTheTouchToTheButtonBeneath) {
  Owner below;
  button(&below, 240, 400, 1);
  // Set before the touch begins, because the refusal has to be the answer to BEGAN.
  owner.claim = false;
  TouchSprite* front = button(&owner, 240, 400, 2);
  touchBegin(240, 400);
  EXPECT_FALSE(front->isSelected());
  touchEnd(240, 400);
  // The refusing owner hears BEGAN alone; the end of the touch goes to the button that claimed it,
  // which logs BEGAN and ENDED.
  ASSERT_EQ(owner.clicks.size(), 1u);
  ASSERT_EQ(below.clicks.size(), 2u);
  EXPECT_EQ(below.clicks[1].id, CLICK_EVENT_ENDED);
}

TEST_F(TouchSpriteTest, FrontMostButtonSwallowsTheTouch) {
  Owner below;
  button(&below, 240, 400, 1);
  // Same place and same z order, so the button added later lies in front and is asked first.
  button(&owner, 240, 400, 2);
  touchBegin(240, 400);
  touchEnd(240, 400);
  EXPECT_EQ(owner.clicks.size(), 2u);
  EXPECT_TRUE(below.clicks.empty());
}

TEST_F(TouchSpriteTest, ButtonsThatCannotBeUsedNeverClaim) {
  engine::Node* hiddenParent = engine::Node::create();
  // The button itself stays visible; hiding just the parent shows that the whole chain of
  // ancestors counts.
  hiddenParent->setVisible(false);
  scene->addChild(hiddenParent);
  button(&owner, 100, 100, 1, hiddenParent);
  TouchSprite* withoutTarget = button(nullptr, 240, 400, 2);
  TouchSprite* disabled = button(&owner, 240, 600, 3);
  disabled->setEnabled(false);

  // Each point is the centre of one of the three buttons, so position alone would make every touch
  // a hit.
  for (const engine::Vec2& p :
       {engine::Vec2(100, 100), engine::Vec2(240, 400), engine::Vec2(240, 600)}) {
    touchBegin(p.x, p.y);
    touchEnd(p.x, p.y);
  }
  EXPECT_TRUE(owner.clicks.empty());
  EXPECT_FALSE(withoutTarget->isSelected());
  EXPECT_TRUE(disabled->getDisabledImage()->isVisible());
  EXPECT_FALSE(disabled->getNormalImage()->isVisible());
}

TEST_F(TouchSpriteTest, RectIsAnchorRelative) {
  TouchSprite* b = button(&owner, 240, 400, 1);
  const engine::Rect r = b->rect();
  // The origin is minus anchor times size: -0.5 * 100 = -50 and -0.5 * 40 = -20. The button's
  // position of (240, 400) plays no part.
  EXPECT_EQ(r.origin, engine::Vec2(-50, -20));
  EXPECT_EQ(r.size, engine::Size(100, 40));
  // The walk up the parents ends in null, and a null node counts as not visible.
  EXPECT_FALSE(TouchSprite::getIsParentVisible(nullptr));
}

TEST_F(TouchSpriteTest, AutoCreatedImages) {
  TouchSprite* b = TouchSprite::create("normal.png", nullptr, nullptr, &owner,
                                       click_selector(Owner::onClick_Button));
  scene->addChild(b);
  // Only the normal image was given to create, so these two calls have to supply the other states.
  b->setSelectedImageAutoCreate();
  b->setDisabledImageAutoCreate();
  ASSERT_NE(b->getSelectedImage(), nullptr);
  ASSERT_NE(b->getDisabledImage(), nullptr);
  // For an image 100 wide this makes the selected look one point narrower, 99.
  EXPECT_FLOAT_EQ(b->getSelectedImage()->getScaleX(), 99.0f / 100.0f);
  EXPECT_EQ(b->getSelectedImage()->getOpacity(), 200);
  EXPECT_EQ(b->getDisabledImage()->getColor(), (engine::Color3B{55, 55, 55}));
  EXPECT_EQ(b->getDisabledImage()->getOpacity(), 196);
  b->setEnabled(false);
  EXPECT_TRUE(b->getDisabledImage()->isVisible());
  b->setEnabled(true);
  EXPECT_TRUE(b->getNormalImage()->isVisible());
  EXPECT_FALSE(b->getDisabledImage()->isVisible());
}

TEST_F(TouchSpriteTest, MissingImagesGiveAnInertButton) {
  TouchSprite* b = TouchSprite::create("missing.png", "missing2.png", nullptr, &owner,
                                       click_selector(Owner::onClick_Button));
  ASSERT_NE(b, nullptr);
  scene->addChild(b);
  // The button was never given a position, so the touch is aimed at the scene's origin, where it
  // sits with zero size.
  touchBegin(0, 0);
  touchEnd(0, 0);
  EXPECT_EQ(b->getContentSize(), engine::Size(0, 0));
}

}  // namespace
