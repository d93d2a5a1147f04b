/*
 * Drives a headless game through its states, from the start banner over play, pause and revival to
 * the end and result. The fixture launches the app with a mode and stage, finds the play scene and
 * moves time on by frames or seconds. Tests cause events by emptying the ball or block lists,
 * calling button handlers directly or writing the game data, and then read the state, the layers
 * and the saved records. Since states change as frames run, most checks depend on how much time
 * was advanced before them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "apps/sim/SimReport.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "save/SaveData.h"
#include "tests/support/TestApp.h"

namespace {

using selvo::GameData;
using selvo::PlayScene;

class StateMachineTest : public ::testing::Test {
 protected:
  // A failed ASSERT here returns only from this helper, so the calling test goes on; launchToPlay
  // therefore checks play before it uses it.
  void launch(int mode, int stage = 0) {
    selvo::HeadlessOptions options;
    options.play.mode = mode;
    options.play.stageIndex = stage;
    app = std::make_unique<selvo::TestApp>(options);
    ASSERT_TRUE(app->launch());
    play = app->find<PlayScene>();
    ASSERT_NE(play, nullptr);
  }
  void launchToPlay(int mode, int stage = 0) {
    launch(mode, stage);
    if (!play) return;
    // Two seconds outlast the 1.8 second start banner, so the game has reached play.
    app->advance(2.0f);
    ASSERT_EQ(state(), selvo::GAME_ST_PLAY);
  }
  // Dereferences play, so it may be called only after a launch that found the scene.
  GameData& game() { return *play->getGameData(); }
  int state() { return game().gameState; }
  selvo::SaveData& save() { return *selvo::AppManager::sharedAppManager()->saveData; }
  // A completed click, as a button reports it.
  using Handler = bool (PlayScene::*)(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool);
  // Calls the handler directly with no sender and no touch, so no button has to be found or
  // visible and whatever would filter touches is not exercised.
  void click(Handler handler) { (play->*handler)(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true); }
  // Every ball leaves the field; the next frame's state check sees it.
  void loseBall() {
    play->removeAllBallBody();
    app->frames(1);
  }
  // Removes the blocks without hitting them, then runs one frame so that the state check finds the
  // field empty and ends the stage as won.
  void clearStage() {
    play->removeAllBlockBody();
    app->frames(1);
  }

  std::unique_ptr<selvo::TestApp> app;
  PlayScene* play = nullptr;
};

TEST_F(StateMachineTest, StartBannerRunsForOnePointEightSecondsThenPlayBegins) {
  launch(GameData::kModeStage);
  app->frames(3);
  EXPECT_EQ(state(), selvo::GAME_ST_START_WAIT);
  EXPECT_FALSE(game().inProgress);
  // Three frames and 1.7 seconds still fall short of 1.8 seconds; another 0.2 takes the time past
  // it.
  app->advance(1.7f);
  EXPECT_EQ(state(), selvo::GAME_ST_START_WAIT);
  app->advance(0.2f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
  EXPECT_TRUE(game().inProgress);
  ASSERT_EQ(play->ballList().size(), 1u);
  // Body positions are in metres at 32 points each, so the product is in points: the ball should
  // rest at (240, 142), straight above the paddle's centre.
  const b2Vec2 ball = 32 * play->ballList().front()->GetPosition();
  EXPECT_NEAR(ball.x, 240, 0.01);
  EXPECT_NEAR(ball.y, 142, 0.01);
  EXPECT_NEAR(32 * play->getPaddleBody()->GetPosition().x, 240, 0.01);
}

TEST_F(StateMachineTest, LostBallWithLivesLeftRevivesOnThePaddle) {
  launchToPlay(GameData::kModeStage);
  ASSERT_EQ(game().lives, 3);
  loseBall();
  EXPECT_EQ(game().lives, 2);
  EXPECT_FALSE(play->isStepFreeze());
  ASSERT_EQ(play->ballList().size(), 1u);
  const auto* ball = PlayScene::recordOf<selvo::BALLDATA>(play->ballList().front());
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->state, selvo::kBallHeld);
  EXPECT_NEAR(ball->spawnY, 142, 0.01);
  // Revival lasts about one second: it still holds 0.9 seconds after these frames and is over 0.2
  // later.
  app->frames(2);
  EXPECT_EQ(state(), selvo::GAME_ST_REVIVAL);
  app->advance(0.9f);
  EXPECT_EQ(state(), selvo::GAME_ST_REVIVAL);
  app->advance(0.2f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

TEST_F(StateMachineTest, LastLifeFreezesAtOnceAndOffersTheContinueHalfASecondLater) {
  launchToPlay(GameData::kModeStage);
  // With one life left the next lost ball is the last, which takes the path to the continue offer
  // instead of a revival.
  game().lives = 1;
  loseBall();
  EXPECT_TRUE(play->isStepFreeze());
  EXPECT_EQ(state(), selvo::GAME_ST_SINGLE_END);
  ASSERT_NE(play->getContinueLayer(), nullptr);
  // The continue layer exists at once but stays hidden: not yet shown at 0.4 seconds, shown at
  // 0.6.
  app->advance(0.4f);
  EXPECT_FALSE(play->getContinueLayer()->isVisible());
  app->advance(0.2f);
  EXPECT_TRUE(play->getContinueLayer()->isVisible());
  EXPECT_EQ(state(), selvo::GAME_ST_RESULT);

  click(&PlayScene::OnClick_gameover_continue_yes);
  // A continue gives back a single life and goes through revival, where a retry restores three
  // lives and starts again with the banner.
  EXPECT_EQ(game().lives, 1);
  EXPECT_FALSE(play->isStepFreeze());
  EXPECT_FALSE(play->getContinueLayer()->isVisible());
  EXPECT_EQ(play->ballList().size(), 1u);
  EXPECT_EQ(state(), selvo::GAME_ST_REVIVAL);
  app->advance(1.1f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

TEST_F(StateMachineTest, ContinueRestoresDefaultSpeedAndTurnsPowerUpsOff) {
  launchToPlay(GameData::kModeStage);
  // Paddle size and speed are moved off their defaults before the ball is lost, so the zeros and
  // the normal size checked below show a real reset.
  play->setPaddleSize(selvo::PADDLEDATA_SIZE_BIG);
  play->setBallSpeedRduce();
  game().ballSpeed = 20;
  game().lives = 1;
  loseBall();
  // Goes past the half second after which the continue layer is shown, so the click comes when a
  // player could make it.
  app->advance(0.6f);
  click(&PlayScene::OnClick_gameover_continue_yes);
  EXPECT_EQ(game().ballSpeed, 0);
  EXPECT_EQ(game().savedBallSpeed, 0);
  EXPECT_EQ(PlayScene::recordOf<selvo::PADDLEDATA>(play->getPaddleBody())->size,
            selvo::PADDLEDATA_SIZE_NORMAL);
}

TEST_F(StateMachineTest, DecliningTheContinueShowsTheGameOverPanel) {
  launchToPlay(GameData::kModeStage);
  game().lives = 1;
  loseBall();
  app->advance(0.6f);
  ASSERT_TRUE(play->getContinueLayer()->isVisible());
  // The back key declines like the panel's close button.
  app->backKey();
  EXPECT_FALSE(play->isStepFreeze());
  EXPECT_FALSE(play->getContinueLayer()->isVisible());
  ASSERT_NE(play->getResultLayer(), nullptr);
  EXPECT_TRUE(play->getResultLayer()->isVisible());
  EXPECT_TRUE(play->ballList().empty());
  EXPECT_EQ(state(), selvo::GAME_ST_RESULT);

  // Retry sets up a new game from the result panel: three lives, a ball and blocks are there at
  // once, while play begins only after the banner.
  click(&PlayScene::OnClick_playerresult_retry);
  EXPECT_EQ(game().lives, 3);
  EXPECT_EQ(play->ballList().size(), 1u);
  EXPECT_FALSE(play->blockList().empty());
  app->advance(2.0f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

TEST_F(StateMachineTest, ClearingTheLastStageLeavesOnlyAllClearForNext) {
  // Index 499 is the last stage. Clearing it still moves the index on to 500, for which the next
  // button has no stage to start.
  launchToPlay(GameData::kModeStage, 499);
  clearStage();
  EXPECT_EQ(state(), selvo::GAME_ST_SINGLE_END);
  EXPECT_TRUE(game().win);
  EXPECT_TRUE(play->ballList().empty());
  app->advance(0.6f);
  EXPECT_EQ(state(), selvo::GAME_ST_RESULT);
  EXPECT_EQ(PlayScene::m_stageIdx, 500);
  EXPECT_EQ(save().getQuestIndex(), 500);
  EXPECT_EQ(save().getClearQuestIndex(), 499);

  // Earlier platform calls are dropped so that the one toast found below must come from this
  // click.
  host::RecordingPlatform& platform = app->host().platform();
  platform.clearCalls();
  click(&PlayScene::OnClick_playerresult_next);
  ASSERT_EQ(platform.callsNamed("makeToast").size(), 1u);
  EXPECT_EQ(platform.callsNamed("makeToast")[0].args[0], "All Clear!!!");
  EXPECT_EQ(state(), selvo::GAME_ST_RESULT);
  EXPECT_TRUE(play->ballList().empty());
}

// A clear moves the stage index on for the next button; what was played stays the stage
// of the report until the next game starts.
TEST_F(StateMachineTest, TheReportNamesTheStagePlayedAfterAClear) {
  launchToPlay(GameData::kModeStage, 36);
  clearStage();
  app->advance(0.6f);
  // The two indices now differ: m_stageIdx already points at the stage to come, while
  // playedStageIndex keeps the one just cleared until next starts a new game.
  EXPECT_EQ(PlayScene::m_stageIdx, 37);
  EXPECT_EQ(play->playedStageIndex(), 36);
  Json::Value report;
  ASSERT_TRUE(json::parse(selvo::makeSimReport(app->host()), report));
  EXPECT_EQ(report["game"]["stage"].asInt(), 37);
  EXPECT_EQ(report["game"]["outcome"].asString(), "cleared");
  click(&PlayScene::OnClick_playerresult_next);
  EXPECT_EQ(play->playedStageIndex(), 37);
}

TEST_F(StateMachineTest, NextPlaysTheFollowingStage) {
  launchToPlay(GameData::kModeStage, 4);
  clearStage();
  app->advance(0.6f);
  EXPECT_EQ(PlayScene::m_stageIdx, 5);
  EXPECT_EQ(save().getQuestIndex(), 5);
  EXPECT_EQ(save().getClearQuestIndex(), 4);
  click(&PlayScene::OnClick_playerresult_next);
  // The click alone sets up the blocks and returns to the first state; the frames that follow lead
  // through the banner into play.
  EXPECT_EQ(state(), selvo::GAME_ST_INIT);
  EXPECT_FALSE(play->blockList().empty());
  app->advance(2.0f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

struct StarCase {
  int score;
  int expected;
};

TEST_F(StateMachineTest, StarsFollowTheScoreAgainstTheBlockValueAndNeverDrop) {
  launch(GameData::kModeStage);
  // With a block value of 1000 the limits fall at 1000, 1700 and 2100 points, that is 100, 170 and
  // 210 percent. Each limit is tried together with a score just below it, such as 1699 for one
  // star and 1700 for two.
  const StarCase cases[] = {{0, 0},    {999, 0},  {1000, 1}, {1699, 1},
                            {1700, 2}, {2099, 2}, {2100, 3}, {5000, 3}};
  for (const StarCase& c : cases) {
    // Stars only go up within a stage, so they are reset for each case; otherwise a result left
    // from a higher score could hide a wrong one.
    game().stars = 0;
    game().totalBlockValue = 1000;
    game().stageScore = c.score;
    play->updateStars();
    EXPECT_EQ(game().stars, c.expected) << c.score;
  }
  game().stars = 2;
  game().stageScore = 0;
  play->updateStars();
  EXPECT_EQ(game().stars, 2);
  // A block value of zero gives no ratio to judge by, so the stars stay as they were even with a
  // high score.
  game().totalBlockValue = 0;
  game().stars = 1;
  game().stageScore = 9999;
  play->updateStars();
  EXPECT_EQ(game().stars, 1);
}

TEST_F(StateMachineTest, StageClearNeverLowersSavedStarsOrScores) {
  launchToPlay(GameData::kModeStage, 7);
  save().setSingleStageStarPoint(7, 3);
  save().setSingleStageScorePoint(7, 50000);
  save().setSingleStageStarTotalPoint(10);
  save().setSingleStageScoreTotalPoint(90000);
  // A score of 0 earns no stars, so this clear is worse than the saved 3 stars and 50000 points,
  // and neither the bests nor the totals may move.
  game().stageScore = 0;
  clearStage();
  app->advance(0.6f);
  ASSERT_EQ(state(), selvo::GAME_ST_RESULT);
  EXPECT_EQ(game().stars, 0);
  EXPECT_EQ(save().getSingleStageStarPoint(7), 3);
  EXPECT_EQ(save().getSingleStageScorePoint(7), 50000);
  EXPECT_EQ(save().getSingleStageStarTotalPoint(), 10);
  EXPECT_EQ(save().getSingleStageScoreTotalPoint(), 90000);
}

TEST_F(StateMachineTest, StageClearRaisesSavedBestsAndTotalsByTheDifference) {
  launchToPlay(GameData::kModeStage, 7);
  save().setSingleStageStarPoint(7, 1);
  save().setSingleStageScorePoint(7, 1000);
  save().setSingleStageStarTotalPoint(10);
  save().setSingleStageScoreTotalPoint(90000);
  // 2500 points against a value of 1000 earn 3 stars. The totals grow only by the gain over the
  // old bests: stars 10 + (3 - 1) = 12, score 90000 + (2500 - 1000) = 91500.
  game().totalBlockValue = 1000;
  game().stageScore = 2500;
  clearStage();
  app->advance(0.6f);
  ASSERT_EQ(state(), selvo::GAME_ST_RESULT);
  EXPECT_EQ(save().getSingleStageStarPoint(7), 3);
  EXPECT_EQ(save().getSingleStageScorePoint(7), 2500);
  EXPECT_EQ(save().getSingleStageStarTotalPoint(), 12);
  EXPECT_EQ(save().getSingleStageScoreTotalPoint(), 91500);
}

TEST_F(StateMachineTest, TwoChangesInOneTickRunOnlyTheLaterState) {
  launchToPlay(GameData::kModeStage);
  // No frame runs between the two calls, so the second replaces the first before it is acted on.
  // Had the start state run as well, the game would not go on to the result.
  play->setGameState(selvo::GAME_ST_START);
  play->setGameState(selvo::GAME_ST_SINGLE_END);
  app->frames(2);
  EXPECT_EQ(state(), selvo::GAME_ST_SINGLE_END);
  app->advance(0.6f);
  EXPECT_EQ(state(), selvo::GAME_ST_RESULT);
}

TEST_F(StateMachineTest, PauseDuringTheBannerHoldsItsTimer) {
  launch(GameData::kModeStage);
  app->advance(1.0f);
  ASSERT_EQ(state(), selvo::GAME_ST_START_WAIT);
  app->backKey();
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  EXPECT_TRUE(engine::Director::getInstance()->getScheduler()->isTargetPaused(play));
  // These five seconds must not count for the banner: 1.0 second before the pause and 0.6 after it
  // stay below 1.8, and the further 0.4 passes it.
  app->advance(5.0f);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  app->backKey();
  EXPECT_EQ(state(), selvo::GAME_ST_START_WAIT);
  app->advance(0.6f);
  EXPECT_EQ(state(), selvo::GAME_ST_START_WAIT);
  app->advance(0.4f);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
}

TEST_F(StateMachineTest, BackgroundPausesExceptAtTheEndOfAGame) {
  launchToPlay(GameData::kModeStage);
  play->onPause();
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  play->setPaues(false);
  EXPECT_EQ(state(), selvo::GAME_ST_PLAY);
  for (selvo::GAME_ST end :
       {selvo::GAME_ST_SINGLE_END, selvo::GAME_ST_SINGLE_RESULT, selvo::GAME_ST_RESULT}) {
    // The state is written straight into the game data, so only the value that onPause looks at
    // changes and no other work of that state is set off.
    game().gameState = end;
    play->onPause();
    EXPECT_EQ(state(), end);
  }
}

TEST_F(StateMachineTest, PauseButtonIsIgnoredOnceTheGameIsDecided) {
  launchToPlay(GameData::kModeStage);
  for (selvo::GAME_ST end :
       {selvo::GAME_ST_BATTLE_END, selvo::GAME_ST_SINGLE_END, selvo::GAME_ST_RESULT}) {
    game().gameState = end;
    click(&PlayScene::OnClick_Pause);
    EXPECT_EQ(state(), end);
  }
  game().gameState = selvo::GAME_ST_PLAY;
  click(&PlayScene::OnClick_Pause);
  EXPECT_EQ(state(), selvo::GAME_ST_PAUSE);
  // The state left by the pause is kept so that resuming can return to it, as the banner test
  // shows with the start wait. The button also holds back the dispatch of play-game messages.
  EXPECT_EQ(game().stateBeforePause, selvo::GAME_ST_PLAY);
  EXPECT_TRUE(selvo::AppManager::sharedAppManager()->playGame().dispatchHeld);
}

TEST_F(StateMachineTest, MenuLeavesForTheTitleOnce) {
  launchToPlay(GameData::kModeStage);
  click(&PlayScene::OnClick_playerresult_menu);
  // Input goes off with the click itself, before the scene changes, so further touches cannot ask
  // for the title again in between.
  EXPECT_FALSE(play->isInputEnabled());
  // Only the address is compared later, so nothing reads a scene that the change may have
  // released.
  engine::Scene* before = app->runningScene();
  app->advance(1.0f);
  EXPECT_NE(app->runningScene(), before);
}

TEST_F(StateMachineTest, SurvivalLostBallEndsTheGameAndTheContinueKeepsTheWall) {
  launchToPlay(GameData::kModeSurvival);
  ASSERT_EQ(game().lives, 1);
  // Survival has a single life, so one lost ball ends the game. The count taken here shows that
  // the continue goes on with the same wall and does not build a new one.
  const size_t blocks = play->blockList().size();
  loseBall();
  EXPECT_EQ(state(), selvo::GAME_ST_SINGLE_END);
  app->advance(0.6f);
  click(&PlayScene::OnClick_gameover_continue_yes);
  EXPECT_EQ(game().lives, 1);
  EXPECT_EQ(play->blockList().size(), blocks);
  EXPECT_EQ(state(), selvo::GAME_ST_REVIVAL);
}

}  // namespace
