/*
 * Drives a PlayScene inside a running test scene and checks what its HUD and result panels show
 * for given game data. The fixture writes plain images of known size into a temporary folder and
 * makes that the resource root, so expected widths follow from those images. Tests open a scene in
 * a chosen mode, change its GameData, call player_data_refresh() or showEffectLayer(), then read
 * the sprites and labels back. Where something moves or fades, frames() runs the clock first. The
 * mode is a static of PlayScene shared by the tests, so TearDown puts it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "battle/GameData.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/PlayScene.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TestImages.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::GameData;
using selvo::PlayScene;

// The pictures whose frames and sizes the HUD rules read, as plain test images.
class LayoutTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    RunningSceneFixture::SetUp();
    // The pictures go into a "game" subfolder, which has to exist before the first PNG is written.
    std::filesystem::create_directories(folder.file("game"));
    const char* const frames[] = {"ui_gage_star00_g",
                                  "ui_gage_star00",
                                  "ui_gage_star01_g",
                                  "ui_gage_star01",
                                  "ui_gage_star02_g",
                                  "ui_gage_star02",
                                  "win",
                                  "lose",
                                  "clear",
                                  "gameover",
                                  "result"};
    for (const char* name : frames)
      ASSERT_TRUE(selvo::testing::writeSolidPng(folder.file(std::string("game/") + name + ".png"),
                                                20, 20, {255, 255, 255, 255}));
    // The width matters: a full gauge is 177 wide, three bands of 59, and the expected fills below
    // are fractions of it.
    ASSERT_TRUE(selvo::testing::writeSolidPng(folder.file("game/ui_gage01.png"), 177, 12,
                                              {0, 200, 0, 255}));
    // Set once the images are on disk and before open() builds a scene that looks them up.
    engine::FileUtils::getInstance()->setResourceRoot(folder.path());
  }
  void TearDown() override {
    // open() overwrites this static, so without the reset the last mode used would leak into the
    // next test.
    PlayScene::m_gamemode = GameData::kModeStage;
    RunningSceneFixture::TearDown();
    // The singleton still holds the path of this test's temporary folder; destroying it keeps the
    // next test from reading through a stale root.
    engine::FileUtils::destroyInstance();
  }

  // Returns null when the scene can't be created. ASSERT macros need a void function, so callers
  // check the result themselves. The mode is set before create() because the scene builds
  // different parts by mode; survival, for one, has no second life icon.
  PlayScene* open(int mode) {
    PlayScene::m_gamemode = mode;
    PlayScene* play = PlayScene::create();
    if (play) scene->addChild(play);
    return play;
  }

  // Counts stars whose sprite shows tile 1, the lit picture. This reads the drawn state, apart
  // from GameData::stars, so tests can compare the two.
  static int litStars(PlayScene* play) {
    int lit = 0;
    for (int i = 0; i < 3; ++i) lit += play->getGaugeStar(i)->getTileIndex() == 1;
    return lit;
  }

  // A member, so it is destroyed after TearDown and the images outlast the scene that uses them.
  selvo::testing::TempFolder folder;
};

// Drawing order is read from child positions, so inserting a layer before any of these shifts the
// indices and fails here.
TEST_F(LayoutTest, LayersAreTheScenesChildrenInDrawingOrder) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  const auto& children = play->getChildren();
  // Guards the subscripts up to 7 below; the first two children are left unchecked.
  ASSERT_GE(children.size(), 8u);
  EXPECT_EQ(children[2], play->getObjectLayer());
  EXPECT_EQ(children[3], play->getBallLayer());
  EXPECT_EQ(children[4], play->getStartLayer());
  EXPECT_EQ(children[5], play->getWaitingLayer());
  EXPECT_EQ(children[6], play->getResultLayer());
  EXPECT_EQ(children[7], play->getContinueLayer());
  EXPECT_EQ(play->getStageGroup()->getParent(), play->getResultLayer());
  EXPECT_EQ(play->getSurvivalGroup()->getParent(), play->getResultLayer());
  EXPECT_FALSE(play->getResultLayer()->isVisible());
  EXPECT_FALSE(play->getContinueLayer()->isVisible());
  EXPECT_FALSE(play->getWaitingLayer()->isVisible());
}

// Every third of the 177 wide gauge covers a different score range: 0 to 1000, 1000 to 1700 and
// 1700 to 2100 for a total of 1000. A score of 2000 is 300 of the last 400 points, so the fill is
// 118 + 59 * 300 / 400 = 162.25. Reaching the end of a band lights its star, and scores above 2100
// leave the gauge full.
TEST_F(LayoutTest, StarGaugeFollowsTheScoreBands) {
  struct Case {
    int score;
    float fill;
    int lit;
    const char* text;
  };
  // Total block value 1000.
  const Case cases[] = {{0, 0, 0, "0"},          {500, 29.5f, 0, "500"},
                        {1000, 59, 1, "1,000"},  {1350, 88.5f, 1, "1,350"},
                        {1700, 118, 2, "1,700"}, {2000, 162.25f, 2, "2,000"},
                        {2100, 177, 3, "2,100"}, {9000, 177, 3, "9,000"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    PlayScene* play = open(GameData::kModeStage);
    ASSERT_NE(play, nullptr);
    play->getGameData()->totalBlockValue = 1000;
    play->getGameData()->stageScore = c.score;
    // A refresh does not take stars back, so the count has to start at zero for the score alone to
    // decide it.
    play->getGameData()->stars = 0;
    play->player_data_refresh();
    EXPECT_NEAR(play->getGaugeFill()->getTextureRect().size.width, c.fill, 0.01f);
    EXPECT_EQ(litStars(play), c.lit);
    EXPECT_EQ(play->getGameData()->stars, c.lit);
    EXPECT_EQ(play->getScoreLabel()->getString(), c.text);
    play->removeFromParent();
  }
}

// Stars only go up within a game: 1200 alone would earn one, but the three from 2100 remain. A
// total of zero gives no bands to measure against, so the refresh updates the score text and
// leaves gauge and stars as they were.
TEST_F(LayoutTest, LitStarsStayLitAndEmptyTotalOnlyChangesTheScore) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  GameData* data = play->getGameData();
  data->totalBlockValue = 1000;
  data->stageScore = 2100;
  play->player_data_refresh();
  ASSERT_EQ(litStars(play), 3);
  data->stageScore = 1200;
  play->player_data_refresh();
  EXPECT_EQ(litStars(play), 3);
  EXPECT_EQ(data->stars, 3);

  data->totalBlockValue = 0;
  data->stageScore = 40;
  // Read before the refresh, since the expectation is that the width does not change, whatever it
  // was.
  const float fill = play->getGaugeFill()->getTextureRect().size.width;
  play->player_data_refresh();
  EXPECT_EQ(play->getScoreLabel()->getString(), "40");
  EXPECT_EQ(play->getGaugeFill()->getTextureRect().size.width, fill);
  EXPECT_EQ(data->stars, 3);
}

// The life in play has no icon, so icon i shows when lives is at least i + 2. With 3 lives, icons
// 0 and 1 show and icon 2 is hidden.
TEST_F(LayoutTest, SpareLifeIconsFollowTheLives) {
  struct Case {
    int lives;
    bool shown[3];
  };
  const Case cases[] = {{1, {false, false, false}},
                        {2, {true, false, false}},
                        {3, {true, true, false}},
                        {4, {true, true, true}}};
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    play->getGameData()->lives = c.lives;
    play->player_data_refresh();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(play->getLifeIcon(i)->isVisible(), c.shown[i]) << i;
  }

  // Survival builds a single spare life icon, so index 1 gives null and only index 0 may be used.
  PlayScene* survival = open(GameData::kModeSurvival);
  ASSERT_NE(survival, nullptr);
  EXPECT_EQ(survival->getLifeIcon(1), nullptr);
  survival->getGameData()->lives = 1;
  survival->player_data_refresh();
  EXPECT_FALSE(survival->getLifeIcon(0)->isVisible());
  survival->getGameData()->lives = 2;
  survival->player_data_refresh();
  EXPECT_TRUE(survival->getLifeIcon(0)->isVisible());
}

// Each row names a mode, an effect kind and its argument, then the parts that must be visible. The
// menu button has no column because it shows in all of these cases. For kind 4 the argument
// changes only the title picture.
TEST_F(LayoutTest, EffectKindsShowTheirPanelParts) {
  // The values are the indices getResultButton() takes, so their order must match the scene's.
  enum Part { kShare, kMenu, kRetry, kNext };
  struct Case {
    int mode, kind, arg;
    bool stageGroup, survivalGroup, share, retry, next;
    int titleFrame;
  };
  const Case cases[] = {
      {GameData::kModeSurvival, 1, 0, false, true, true, true, false, 4},
      {GameData::kModeStage, 2, 0, true, false, true, false, true, 2},
      {GameData::kModeStage, 3, 0, false, false, false, true, false, 3},
      {GameData::kModeBattle, 4, 0, false, false, false, true, false, 0},
      {GameData::kModeBattle, 4, 1, false, false, false, true, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind * 10 + c.arg);
    PlayScene* play = open(c.mode);
    ASSERT_NE(play, nullptr);
    // Kind 5 opens the continue layer first, so the checks below prove that the next kind hides it
    // again.
    play->showEffectLayer(5, 0);
    play->showEffectLayer(c.kind, c.arg);
    EXPECT_TRUE(play->getResultLayer()->isVisible());
    EXPECT_FALSE(play->getContinueLayer()->isVisible());
    EXPECT_FALSE(play->getStartLayer()->isVisible());
    EXPECT_EQ(play->getStageGroup()->isVisible(), c.stageGroup);
    EXPECT_EQ(play->getSurvivalGroup()->isVisible(), c.survivalGroup);
    EXPECT_EQ(play->getResultButton(kShare)->isVisible(), c.share);
    EXPECT_TRUE(play->getResultButton(kMenu)->isVisible());
    EXPECT_EQ(play->getResultButton(kRetry)->isVisible(), c.retry);
    EXPECT_EQ(play->getResultButton(kNext)->isVisible(), c.next);
    EXPECT_EQ(play->getResultTitle()->getTileIndex(), c.titleFrame);
    // The title drops from the top to its resting place.
    EXPECT_EQ(play->getResultTitle()->getPosition(), engine::Vec2(240, 800));
    // One second at 60 frames per second, enough for the drop to finish.
    frames(60);
    EXPECT_NEAR(play->getResultTitle()->getPositionY(), 430, 0.5f);
    play->removeFromParent();
  }
}

TEST_F(LayoutTest, RetryAndNextNeverShowTogether) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  // Kind 2 offers next and the others retry. Returning to 2 in between tests the switch in both
  // directions, so a button left over from the previous kind would be caught.
  for (int kind : {2, 1, 3, 2, 4, 2}) {
    play->showEffectLayer(kind, 0);
    EXPECT_FALSE(play->getResultButton(2)->isVisible() && play->getResultButton(3)->isVisible())
        << kind;
    EXPECT_TRUE(play->getResultButton(2)->isVisible() || play->getResultButton(3)->isVisible());
  }
}

TEST_F(LayoutTest, StartAndContinueKindsShowOnlyTheirLayer) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  // Shows the result layer first, so that kind 0 has something to hide.
  play->showEffectLayer(3, 0);
  play->showEffectLayer(0, 0);
  EXPECT_TRUE(play->getStartLayer()->isVisible());
  EXPECT_FALSE(play->getResultLayer()->isVisible());
  play->showEffectLayer(5, 0);
  EXPECT_TRUE(play->getContinueLayer()->isVisible());
  EXPECT_FALSE(play->getStartLayer()->isVisible());
  EXPECT_FALSE(play->getResultLayer()->isVisible());
}

TEST_F(LayoutTest, StartBannerDropsPulsesAndHides) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  play->showEffectLayer(0, 0);
  engine::Node* banner = play->getStartLayer()->getChildren().front();
  EXPECT_EQ(banner->getPosition(), engine::Vec2(240, 800));
  frames(12);  // past the 0.1 s drop
  EXPECT_EQ(banner->getPosition(), engine::Vec2(240, 329));
  frames(96);  // 1.8 s in all
  EXPECT_FALSE(banner->isVisible());
  // Hidden, the banner is back at its starting height and scale, ready to be dropped again.
  EXPECT_EQ(banner->getPosition(), engine::Vec2(240, 800));
  EXPECT_FLOAT_EQ(banner->getScale(), 1);
}

// Earned stars are made visible at once but transparent, and fade in by turn; an unearned star
// stays invisible. Opacity therefore tells which star has had its turn, and visibility which were
// earned.
TEST_F(LayoutTest, StageClearShowsTheEarnedStarsOneAfterAnother) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  play->getGameData()->stars = 2;
  play->getGameData()->stageScore = 12345;
  play->showEffectLayer(2, 0);
  EXPECT_TRUE(play->getResultStar(0)->isVisible());
  EXPECT_TRUE(play->getResultStar(1)->isVisible());
  EXPECT_FALSE(play->getResultStar(2)->isVisible());
  EXPECT_EQ(play->getResultStar(0)->getOpacity(), 0);
  frames(15);  // 0.25 s: the first star has popped, the second has not begun
  EXPECT_EQ(play->getResultStar(0)->getOpacity(), 255);
  EXPECT_EQ(play->getResultStar(1)->getOpacity(), 0);
  // One second in all, by which time the second star has also settled at its normal scale.
  frames(45);
  EXPECT_EQ(play->getResultStar(1)->getOpacity(), 255);
  EXPECT_FLOAT_EQ(play->getResultStar(1)->getScale(), 1);
}

// The marker needs a score strictly above the saved best, so a score of 0 against a best of 0 does
// not count as new.
TEST_F(LayoutTest, SurvivalResultMarksANewBest) {
  for (int score : {0, 250}) {
    SCOPED_TRACE(score);
    PlayScene* play = open(GameData::kModeSurvival);
    ASSERT_NE(play, nullptr);
    play->getGameData()->survivalScore = score;
    play->showEffectLayer(1, 0);
    // The saved best of a fresh test folder is 0.
    EXPECT_EQ(play->getNewMarker()->isVisible(), score > 0);
    play->removeFromParent();
  }
}

}  // namespace
