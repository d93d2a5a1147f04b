/*
 * Plays the stage select screen through a launched app: a test writes progress into the shared
 * save, opens the screen through its fade, then reads the buttons or sends touches and keys. The
 * save has to be filled before open(), since the checks look at what the screen built from it.
 * Quest index is the highest opened stage and clear quest index the highest cleared one, both
 * counted from 0, with -1 for nothing cleared. Tests that start a stage first put a marker value
 * in the play target, so a change, or the lack of one, can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AppManager.h"
#include "core/launch/LaunchTarget.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Transition.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "screens/StageScene.h"
#include "tests/support/TestApp.h"
#include "ui/KVZoomScrollView.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::AppManager;
using selvo::StageScene;

int starCount(const TouchSprite* button) {
  int stars = 0;
  for (const engine::Node* child : button->getChildren())
    if (child->getName() == "star") ++stars;
  return stars;
}

// A button without a number counts as not shown, so callers need no null check.
bool numberShown(const TouchSprite* button) {
  const engine::Node* number = button->getChildByName("number");
  return number && number->isVisible();
}

// A locked stage's number shows, greyed and faded.
bool numberDimmed(const TouchSprite* button) {
  const engine::Node* number = button->getChildByName("number");
  return number && number->getOpacity() < 255 && number->getColor().r < 255;
}

// Gives the index of the one button with a "next" child, -1 when there is none and -2 when there
// are several. Neither negative value equals a stage index, so both fail a comparison with one.
int markedStage(const StageScene* screen) {
  int marked = -1;
  const auto& buttons = screen->getStageButtons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]->getChildByName("next")) continue;
    if (marked >= 0) return -2;  // more than one
    marked = static_cast<int>(i);
  }
  return marked;
}

// Where a stage's button is on the screen.
engine::Vec2 onScreen(const StageScene* screen, int stage) {
  const TouchSprite* button = screen->getStageButtons().at(stage);
  // A button's position is relative to its parent, so the parent converts it. The result moves
  // with the scroll and has to be taken again after the content has moved.
  return button->getParent()->convertToWorldSpace(button->getPosition());
}

class StageSceneTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(app.launch()); }

  selvo::SaveData& save() { return *AppManager::sharedAppManager()->saveData; }

  // Opens the stage select the way the title screen does and waits for its fade.
  StageScene* open() {
    engine::Director::getInstance()->replaceScene(
        engine::TransitionFade::create(StageScene::kFadeSeconds, StageScene::scene()));
    // Runs past the fade, so the stage select itself is the running scene when touches begin.
    app.advance(0.7f);
    auto* screen = dynamic_cast<StageScene*>(app.find<StageScene>());
    EXPECT_NE(screen, nullptr);
    if (screen) {
      EXPECT_EQ(screen->getStageButtons().size(), 500u);
    }
    return screen;
  }

  float contentY(const StageScene* screen) {
    return screen->getScrollView()->getInnerContainerPosition().y;
  }

  // Returns how far the content followed the finger before it lifted.
  float drag(const StageScene* screen, const engine::Vec2& from, const engine::Vec2& to) {
    // The finger moves in two equal steps, and the distance is read before it lifts, so scrolling
    // after the release is not counted. For a drag of 100 up, the steps are 50 and 50 and the
    // result is 100.
    const float before = contentY(screen);
    app.press(from.x, from.y);
    app.frames(1);
    const engine::Vec2 step = (to - from) * 0.5f;
    app.move(from.x + step.x, from.y + step.y);
    app.frames(1);
    app.move(to.x, to.y);
    const float followed = contentY(screen) - before;
    app.release(to.x, to.y);
    app.frames(1);
    return followed;
  }

  selvo::TestApp app;
};

TEST_F(StageSceneTest, NewPlayerSeesOnlyTheFirstStageOpenAndNoStars) {
  StageScene* screen = open();
  ASSERT_NE(screen, nullptr);
  const auto& buttons = screen->getStageButtons();
  EXPECT_TRUE(buttons[0]->isEnabled());
  EXPECT_TRUE(numberShown(buttons[0]));
  EXPECT_EQ(starCount(buttons[0]), 0);
  // The first locked stages, one from the middle and the last of the 500. Labels count from 1, so
  // index 499 reads "500".
  for (int i : {1, 2, 250, 499}) {
    SCOPED_TRACE(i);
    EXPECT_FALSE(buttons[i]->isEnabled());
    EXPECT_TRUE(numberShown(buttons[i]));
    EXPECT_TRUE(numberDimmed(buttons[i]));
    const auto* number = dynamic_cast<const engine::Label*>(buttons[i]->getChildByName("number"));
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->getString(), std::to_string(i + 1));
    EXPECT_TRUE(buttons[i]->getDisabledImage()->isVisible());
    EXPECT_EQ(starCount(buttons[i]), 0);
  }
  const std::vector<host::HostCall> screens =
      app.host().platform().callsNamed("sendTrackerScreenInfo");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().args, std::vector<std::string>{"STAGE"});
}

TEST_F(StageSceneTest, ClearedStagesShowOneToThreeStarsAndTheNextStageOpens) {
  // Stages 0 to 3 are open and 0 to 2 cleared. The star points 2, 0 and 7 become 2, 1 and 3 stars,
  // while stage 3 shows none although 3 points are saved for it.
  save().setQuestIndex(3);
  save().setClearQuestIndex(2);
  save().setSingleStageStarPoint(0, 2);
  save().setSingleStageStarPoint(1, 0);  // at least one star for a cleared stage
  save().setSingleStageStarPoint(2, 7);  // never more than three
  save().setSingleStageStarPoint(3, 3);  // opened, not cleared: no stars yet
  save().setSingleStageScoreTotalPoint(1234567);
  StageScene* screen = open();
  ASSERT_NE(screen, nullptr);
  const auto& buttons = screen->getStageButtons();
  const int expectedStars[] = {2, 1, 3, 0, 0};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(buttons[i]->isEnabled(), i <= 3);
    EXPECT_TRUE(numberShown(buttons[i]));
    EXPECT_EQ(numberDimmed(buttons[i]), i > 3);
    EXPECT_EQ(starCount(buttons[i]), expectedStars[i]);
  }
  const engine::Node* total = app.findNode([](engine::Node* n) {
    auto* label = dynamic_cast<engine::Label*>(n);
    return label && label->getString() == "1,234,567";
  });
  EXPECT_NE(total, nullptr);
}

TEST_F(StageSceneTest, TotalScoreBeyondTwoBillionStaysClearOfItsCaption) {
  // This total does not fit in 32 bits, so it also shows that the score keeps its full width from
  // the save to the label.
  save().setSingleStageScoreTotalPoint(987654321098LL);
  StageScene* screen = open();
  ASSERT_NE(screen, nullptr);
  const auto* total = dynamic_cast<engine::Label*>(app.findNode([](engine::Node* n) {
    auto* label = dynamic_cast<engine::Label*>(n);
    return label && label->getString() == "987,654,321,098";
  }));
  ASSERT_NE(total, nullptr);
  const engine::Node* zone = total->getParent();
  // Bounding boxes are in the parent's coordinates, so the label's box can be compared directly
  // with those of its siblings and with the zone's width.
  const engine::Rect box = total->getBoundingBox();
  EXPECT_GT(box.size.width, 0);
  EXPECT_GE(box.getMinX(), 0);
  EXPECT_LE(box.getMaxX(), zone->getContentSize().width);
  for (const engine::Node* other : zone->getChildren()) {
    if (other != total) {
      EXPECT_FALSE(box.intersectsRect(other->getBoundingBox()));
    }
  }
}

TEST_F(StageSceneTest, InitialScrollShowsTheHighestOpenedStage) {
  struct Case {
    int quest;
    float contentY;
  };
  // The expected values fit 125 rows of four stages, 140 points each, 17500 in all. The first four
  // rows need no scroll; after that the content stops one row short of the stage's own. Stage 16
  // is in row 4, counted from 0, giving -3 * 140 = -420, and stage 100 in row 25, giving -3360.
  // Stage 490 would give -16940, past the end at 640 - 17500 = -16860, so it stops there.
  for (const Case& c : {Case{0, 0}, Case{15, 0}, Case{16, -420}, Case{100, -3360},
                        Case{483, -16660}, Case{490, 640 - 17500}, Case{499, 640 - 17500}}) {
    SCOPED_TRACE(c.quest);
    save().setQuestIndex(c.quest);
    save().setClearQuestIndex(c.quest - 1);
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FLOAT_EQ(contentY(screen), c.contentY);
    const engine::Vec2 p = onScreen(screen, c.quest);
    // The margin of 50 at both ends keeps the button's centre well inside the 640-point view.
    EXPECT_GT(p.y, 50);
    EXPECT_LT(p.y, 640 - 50);
    EXPECT_TRUE(screen->getStageButtons()[c.quest]->isVisible());
  }
}

TEST_F(StageSceneTest, TheFirstStageNotClearedIsMarkedAndInView) {
  struct Case {
    int quest, cleared, marked;
  };
  // A save can open stages past the cleared ones; the mark goes to the first gap.
  for (const Case& c : {Case{0, -1, 0}, Case{40, 39, 40}, Case{200, 120, 121}, Case{499, 498, 499},
                        Case{499, 499, 499}, Case{30, 45, 30}}) {
    // Joins both numbers into one trace value: 200 and 120 read as 200120.
    SCOPED_TRACE(c.quest * 1000 + c.cleared);
    save().setQuestIndex(c.quest);
    save().setClearQuestIndex(c.cleared);
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(markedStage(screen), c.marked);
    const engine::Vec2 p = onScreen(screen, c.marked);
    EXPECT_GT(p.y, 50);
    EXPECT_LT(p.y, 640 - 50);
    EXPECT_TRUE(screen->getStageButtons()[c.marked]->isVisible());
    // The frame pulses.
    const engine::Node* frame = screen->getStageButtons()[c.marked]->getChildByName("next");
    const float before = frame->getScale();
    app.advance(0.3f);
    EXPECT_NE(frame->getScale(), before);
  }
}

TEST_F(StageSceneTest, TappingAnOpenedStageStartsItInStageModeWithAFade) {
  save().setQuestIndex(3);
  save().setClearQuestIndex(2);
  for (int stage : {0, 3}) {
    SCOPED_TRACE(stage);
    // Stage 42 and a false host flag are values the tap must overwrite; without them, leftovers
    // from the round before could pass for a start.
    selvo::selectPlayTarget({0, 42});
    AppManager::sharedAppManager()->startInfo->hostFlag = false;
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    const engine::Vec2 p = onScreen(screen, stage);
    app.tap(p.x, p.y);
    // A second tap while the fade runs changes nothing.
    const engine::Vec2 other = onScreen(screen, 2);
    // Stage 2 is open as well, so this tap would start it if the screen still listened. The stage
    // index checked below shows that the first tap holds.
    app.tap(other.x, other.y);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(app.runningScene()), nullptr);
    EXPECT_EQ(selvo::PlayScene::m_gamemode, 1);
    EXPECT_EQ(selvo::PlayScene::m_stageIdx, stage);
    EXPECT_TRUE(AppManager::sharedAppManager()->startInfo->hostFlag);
    app.advance(0.7f);
    EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
  }
}

TEST_F(StageSceneTest, LockedStageDoesNothing) {
  selvo::selectPlayTarget({0, 42});
  StageScene* screen = open();
  ASSERT_NE(screen, nullptr);
  const engine::Vec2 p = onScreen(screen, 1);
  app.tap(p.x, p.y);
  app.advance(0.7f);
  EXPECT_EQ(app.sceneName(), "selvo::StageScene");
  // Still the 42 set at the top, so the tap did not even choose a target.
  EXPECT_EQ(selvo::PlayScene::m_stageIdx, 42);
}

TEST_F(StageSceneTest, DragPastTheTapLimitsDoesNotStartAStage) {
  struct Case {
    const char* name;
    engine::Vec2 by;
    bool starts;
  };
  // Sliding 60 still counts as a tap, while 94 down does not, so the vertical limit lies between
  // them. Ending on the same button does not save a drag that went too far.
  for (const Case& c :
       {Case{"up 100, ends on the same button", {0, 100}, false}, Case{"down 94", {0, -94}, false},
        Case{"sideways 120, ends on the next button", {-120, 0}, false},
        Case{"up 60, within the limit", {0, 60}, true}}) {
    SCOPED_TRACE(c.name);
    selvo::selectPlayTarget({0, 42});
    // Stage 100 puts the content far from both ends, which leaves it room to follow the finger the
    // full distance up or down.
    save().setQuestIndex(100);
    save().setClearQuestIndex(99);
    StageScene* screen = open();
    ASSERT_NE(screen, nullptr);
    const engine::Vec2 from = onScreen(screen, 100);
    // Only the vertical part moves the content: the sideways drag of 120 must give 0.
    EXPECT_FLOAT_EQ(drag(screen, from, from + c.by), c.by.y);
    // Read straight after the release, before any fade has run: the index is 100 if the stage was
    // started and still 42 if not.
    EXPECT_EQ(selvo::PlayScene::m_stageIdx == 100, c.starts);
    app.advance(0.7f);
    EXPECT_EQ(app.sceneName(), c.starts ? "selvo::PlayScene" : "selvo::StageScene");
  }
}

TEST_F(StageSceneTest, BackButtonAndBackKeyReturnToTheTitle) {
  for (bool key : {false, true}) {
    SCOPED_TRACE(key ? "back key" : "back button");
    open();
    app.host().platform().clearCalls();
    if (key) {
      app.backKey();
      // The key acts later than the button: 0.3 seconds after it no banner has been asked for, and
      // the advance below, shared by both ways, brings it.
      app.advance(0.3f);
      EXPECT_EQ(app.host().platform().count("showAd"), 0);
    } else {
      app.tap(45, 701);
    }
    app.advance(0.3f);
    // The title screen may ask for its own banner once it enters.
    const std::vector<host::HostCall> ads = app.host().platform().callsNamed("showAd");
    ASSERT_FALSE(ads.empty());
    // The record was emptied before leaving, so the first entry is the request made on the way
    // out, whatever the title adds after it.
    EXPECT_EQ(ads.front().args, std::vector<std::string>{"0"});
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(app.runningScene()), nullptr);
    app.advance(0.6f);
    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  }
}

}  // namespace
