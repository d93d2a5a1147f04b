/*
 * Checks pausing, resuming, restarting and leaving a stage in a headless app that runs the real
 * PlayScene. SetUp plays through the start until the game state is GAME_ST_PLAY; tests then pause
 * with setPaues(true) and call the layer's click handlers directly instead of sending touches.
 * Retry and menu put a PopLayer over the pause layer, and its answer decides what happens next.
 * Results are read from the game state, the layer's parent, the scheduler and the calls recorded
 * by the platform.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scheduler.h"
#include "game/PauseLayer.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::GameData;
using selvo::PauseLayer;
using selvo::PlayScene;

class PauseLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    selvo::HeadlessOptions options;
    options.play.mode = GameData::kModeStage;
    app = std::make_unique<selvo::TestApp>(options);
    ASSERT_TRUE(app->launch());
    // The app owns the scene; this pointer and the pause layer's are only borrowed and hold while
    // the scene exists.
    play = app->find<PlayScene>();
    ASSERT_NE(play, nullptr);
    // Two seconds take the stage past its start sequence, which the state check below confirms.
    app->advance(2.0f);
    ASSERT_EQ(state(), selvo::GAME_ST_PLAY);
    // The pause layer already exists before the first pause. Pausing only attaches it to the scene
    // and resuming detaches it.
    pause = play->getPauseLayer();
    ASSERT_NE(pause, nullptr);
  }
  int state() { return play->getGameData()->gameState; }
  using Handler = bool (PauseLayer::*)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
  // Sends a finished click that ended inside the button, the one form the handlers act on. The
  // sender is null unless the handler needs to know which sprite was hit, as the sound switch
  // does.
  void click(Handler handler, engine::Ref* sender = nullptr) {
    (pause->*handler)(sender, nullptr, CLICK_EVENT_ENDED, 0, true);
  }
  // Finds the first popup directly under the pause layer, or null. Tests look it up anew because a
  // closed popup leaves the tree.
  PopLayer* popup() const {
    for (engine::Node* child : pause->getChildren())
      if (auto* p = dynamic_cast<PopLayer*>(child)) return p;
    return nullptr;
  }
  // The two sound sprites have no getter, so they are recognised by type and by their height of
  // 510. Moving them in the layout means changing this number.
  std::vector<TouchSprite*> soundSprites() const {
    std::vector<TouchSprite*> sprites;
    for (engine::Node* child : pause->getChildren())
      if (auto* s = dynamic_cast<TouchSprite*>(child); s && s->getPositionY() == 510)
        sprites.push_back(s);
    return sprites;
  }
  TouchSprite* visibleSoundSprite() const {
    for (TouchSprite* s : soundSprites())
      if (s->isVisible()) return s;
    return nullptr;
  }
  // Asks the scheduler itself, so it tells whether the scene's updates are stopped whatever the
  // game state says.
  bool scenePaused() const {
    return engine::Director::getInstance()->getScheduler()->isTargetPaused(play);
  }
  host::RecordingPlatform& platform() { return app->host().platform(); }
  // Collects recorded calls with "Ad" in their name, in call order. The match is case sensitive.
  std::vector<std::string> adCalls() {
    std::vector<std::string> names;
    for (const host::HostCall& call : platform().calls())
      if (call.name.find("Ad") != std::string::npos) names.push_back(call.name);
    return names;
  }

  std::unique_ptr<selvo::TestApp> app;
  PlayScene* play = nullptr;
  PauseLayer* pause = nullptr;
};

// A pause changes several things that continuing must undo: the game state, the attached layer,
// the scheduler and the held dispatch. Key input stays enabled on the scene, which lets the back
// key work while paused.
TEST_F(PauseLayerTest, PauseShowsTheLayerModallyAndContinueResumes) {
  play->setPaues(true);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  EXPECT_EQ(pause->getParent(), play);
  EXPECT_TRUE(pause->isInputEnabled());
  EXPECT_TRUE(play->isKeyInputEnabled());
  EXPECT_TRUE(scenePaused());
  EXPECT_TRUE(selvo::AppManager::sharedAppManager()->playGame().dispatchHeld);

  click(&PauseLayer::OnClick_Continue);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
  EXPECT_EQ(pause->getParent(), nullptr);
  EXPECT_FALSE(scenePaused());
  EXPECT_TRUE(play->isInputEnabled());
  EXPECT_FALSE(selvo::AppManager::sharedAppManager()->playGame().dispatchHeld);
  // Already hidden: nothing more happens.
  pause->OnClick_Hide_End();
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

// Pausing remembers the state it interrupted. Here that is GAME_ST_REVIVAL, reached by removing
// the last ball, and continuing must return to it instead of jumping to GAME_ST_PLAY, even after a
// popup came and went.
TEST_F(PauseLayerTest, RetryThenNoStaysPausedAndContinueResumesTheEarlierState) {
  play->removeAllBallBody();
  app->frames(3);
  ASSERT_EQ(state(), selvo::GAME_ST_REVIVAL);
  play->setPaues(true);
  // Drops the calls made so far, so that adCalls() covers only the opening and closing of the
  // question.
  platform().clearCalls();

  click(&PauseLayer::OnClick_Retry);
  PopLayer* question = popup();
  ASSERT_NE(question, nullptr);
  // The layer's own buttons are off while the question is open, and come back once it is answered.
  EXPECT_FALSE(pause->isInputEnabled());
  EXPECT_EQ(question->getMessageLabel()->getString(),
            selvo::AppManager::sharedAppManager()->getstringDataStr("gameretry"));
  EXPECT_FALSE(question->getCloseButton()->isVisible());
  question->OnClick_No(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  // Gives the popup a few frames to be removed after the click.
  app->frames(3);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  EXPECT_EQ(pause->getParent(), play);
  EXPECT_TRUE(pause->isInputEnabled());
  EXPECT_TRUE(scenePaused());
  EXPECT_EQ(adCalls(), (std::vector<std::string>{"hideAd", "showMidAd", "hideMidAd", "showAd"}));

  click(&PauseLayer::OnClick_Continue);
  EXPECT_EQ(state(), selvo::GAME_ST_REVIVAL);
  // Revival runs out within this time, which shows that its timer goes on after the pause.
  app->advance(1.1f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

// One key press must not both close the popup and resume the game: the first answers the question,
// and only the second continues play.
TEST_F(PauseLayerTest, BackKeyUnderAPopupAnswersThePopupOnly) {
  play->setPaues(true);
  click(&PauseLayer::OnClick_Retry);
  ASSERT_NE(popup(), nullptr);
  app->backKey();
  app->frames(3);
  EXPECT_EQ(popup(), nullptr);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  app->backKey();
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

// Lives and score are set to values a new stage would not have, so the reset is visible. The same
// GameData reference is read before and after, so the restart has to reset that object in place.
TEST_F(PauseLayerTest, RetryConfirmedStartsTheSameStageAgain) {
  selvo::GameData& game = *play->getGameData();
  game.lives = 1;
  game.stageScore = 700;
  play->setPaues(true);
  click(&PauseLayer::OnClick_Retry);
  ASSERT_NE(popup(), nullptr);
  popup()->OnClick_Yes(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  // Checked without running a frame: the restart happens inside the click.
  EXPECT_EQ(state(), selvo::GAME_ST_INIT);
  EXPECT_EQ(pause->getParent(), nullptr);
  EXPECT_FALSE(scenePaused());
  EXPECT_EQ(game.lives, 3);
  EXPECT_EQ(game.stageScore, 0);
  EXPECT_FALSE(game.win);
  EXPECT_EQ(play->ballList().size(), 1u);
  app->advance(2.0f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

// Input and balls go at once, while the scene itself is replaced a little later. The play pointer
// is therefore used only before the clock advances.
TEST_F(PauseLayerTest, MenuConfirmedLeavesTheScene) {
  play->setPaues(true);
  click(&PauseLayer::OnClick_Menu);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(popup()->getMessageLabel()->getString(),
            selvo::AppManager::sharedAppManager()->getstringDataStr("gamegiveup"));
  engine::Scene* before = app->runningScene();
  popup()->OnClick_Yes(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  EXPECT_FALSE(play->isInputEnabled());
  EXPECT_TRUE(play->ballList().empty());
  app->advance(1.5f);
  EXPECT_NE(app->runningScene(), before);
}

TEST_F(PauseLayerTest, SoundSwitchTurnsSoundAndMusicTogether) {
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  ASSERT_EQ(soundSprites().size(), 2u);
  ASSERT_TRUE(manager->getSoundOn());
  play->setPaues(true);
  TouchSprite* on = visibleSoundSprite();
  ASSERT_NE(on, nullptr);
  // Both sprites sit at the same height with one shown at a time; this picks the other one.
  TouchSprite* off = soundSprites()[0] == on ? soundSprites()[1] : soundSprites()[0];

  // The hidden sprite under the shown one does not count.
  click(&PauseLayer::OnClick_Sound, off);
  EXPECT_TRUE(manager->getSoundOn());

  click(&PauseLayer::OnClick_Sound, on);
  EXPECT_FALSE(manager->getSoundOn());
  EXPECT_FALSE(manager->getMusicOn());
  EXPECT_EQ(visibleSoundSprite(), off);

  // The last click also turns sound and music back on.
  click(&PauseLayer::OnClick_Sound, off);
  EXPECT_TRUE(manager->getSoundOn());
  EXPECT_TRUE(manager->getMusicOn());
  EXPECT_EQ(visibleSoundSprite(), on);
}

// A press is claimed, by returning true, only while the layer takes input. An end counts only when
// it is inside and input is enabled, so each condition is broken in turn and the game must stay
// paused.
TEST_F(PauseLayerTest, ClicksNeedTheLayerInputAndAnEndInside) {
  play->setPaues(true);
  EXPECT_TRUE(pause->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_BEGAN, 0, true));
  pause->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_ENDED, 0, false);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  pause->setInputEnabled(false);
  EXPECT_FALSE(pause->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_BEGAN, 0, true));
  pause->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
}

}  // namespace
