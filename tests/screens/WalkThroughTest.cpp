// A fresh install walks through the screens the way a player does, with real taps.
#include <gtest/gtest.h>

#include "apps/sim/Bot.h"
#include "battle/GameData.h"
#include "game/GameState.h"
#include "game/PlayScene.h"
#include "screens/StageScene.h"
#include "tests/support/TestApp.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::TestApp;

// The title's stage button and the result panel's menu button, design points.
constexpr engine::Vec2 kTitleStageButton{340, 420};
constexpr engine::Vec2 kResultMenuButton{120, 146};

// Every stop asserts the running scene before the next tap, so a missed transition fails where it
// happens and not at a later step.
TEST(WalkThroughTest, LogoTitleStageSelectStageOneResultMenuTitle) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(app.sceneName(), "selvo::Logo");
  app.advance(3.6f);
  ASSERT_EQ(app.sceneName(), "selvo::TitleScene");

  app.tap(kTitleStageButton.x, kTitleStageButton.y);
  app.advance(0.8f);
  ASSERT_EQ(app.sceneName(), "selvo::StageScene");
  auto* stages = app.find<selvo::StageScene>();
  ASSERT_NE(stages, nullptr);
  ASSERT_FALSE(stages->getStageButtons().empty());
  // Converting the local origin relative to the anchor gives the button's anchor point on the
  // screen, so this tap follows the layout instead of a fixed design point.
  const engine::Vec2 first = stages->getStageButtons().front()->convertToWorldSpaceAR({0, 0});
  app.tap(first.x, first.y);
  app.advance(0.8f);
  ASSERT_EQ(app.sceneName(), "selvo::PlayScene");
  EXPECT_EQ(selvo::PlayScene::m_stageIdx, 0);

  selvo::Bot bot(app.host());
  selvo::PlayScene* play = selvo::runningPlayScene();
  ASSERT_NE(play, nullptr);
  // The limit of 60 * 600 = 36000 frames keeps a battle that never finishes from hanging the run;
  // the assertion after the loop then reports it. The bot acts before each frame so that its input
  // is part of that frame.
  for (int frame = 0; frame < 60 * 600 && play->getGameData()->gameState != selvo::GAME_ST_RESULT;
       ++frame) {
    bot.step();
    app.frames(1);
  }
  ASSERT_EQ(play->getGameData()->gameState, selvo::GAME_ST_RESULT);
  EXPECT_TRUE(play->getGameData()->win);
  bot.step();
  app.advance(1.0f);
  app.tap(kResultMenuButton.x, kResultMenuButton.y);
  app.advance(1.0f);
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
}

}  // namespace
