/*
 * Plays battle matches in a running app and checks how they start, end, pause and restart, and
 * what is counted and sent at each point. A typical test launches a match, clears the recorded
 * traffic, does one thing, lets the app run and then inspects the game state, the messages and the
 * host requests. Wins and losses are kept outside the scene, in the save data and in the player's
 * own record, and carry over from one launch to the next. Tests therefore compare them with values
 * read just before the action.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/GameData.h"
#include "battle/PlayerDataInfo.h"
#include "battle/PlayerGameInfo.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "game/PauseLayer.h"
#include "game/PlayEntry.h"
#include "game/PlayScene.h"
#include "host/callbacks/HostCallbacks.h"
#include "save/SaveData.h"
#include "tests/game/BattleFixture.h"
#include "ui/TiledSprite.h"

namespace selvo {
namespace {

class BattleCourseTest : public BattleFixture {
 protected:
  SaveData& save() { return *AppManager::sharedAppManager()->saveData; }
  PlayerDataInfo& me() { return *AppManager::sharedAppManager()->getMyPlayerData(); }
};

TEST_F(BattleCourseTest, StateZeroPlacesTheOpponentAndOnlyTheFirstPlayerSetsUp) {
  for (bool first : {true, false}) {
    launchBattle(first);
    ASSERT_NE(play(), nullptr);
    // The setup message goes out while the scene runs, not while it is created, so a few frames
    // must pass first.
    app().frames(2);
    EXPECT_EQ(sentNamed("msg_main_init").size(), first ? 1u : 0u) << "first " << first;
    EXPECT_EQ(game().gameState, GAME_ST_INIT);
  }
}

TEST_F(BattleCourseTest, ClearingTheOwnFieldWinsAndTellsTheOpponent) {
  launchToPlay();
  clearSent();
  breakAllBlocks();
  EXPECT_EQ(game().gameState, GAME_ST_BATTLE_END);
  EXPECT_TRUE(game().ended);
  EXPECT_TRUE(game().win);
  const auto ends = sentNamed("msg_main_end");
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_TRUE(ends[0].reliable);
  // The fallback of -1 tells a missing result field apart from a real 0.
  EXPECT_EQ(json::getInt(ends[0].message, "result", -1), 0);
}

TEST_F(BattleCourseTest, TheResultCountsAWinOrALossEverywhere) {
  for (bool win : {true, false}) {
    launchToPlay();
    // The counts are read again in each pass, because the first pass has already changed them.
    const int wins = save().getWin();
    const int losses = save().getLose();
    const int myWins = me().win;
    const int myLosses = me().lose;
    clearSent();
    // The opponent sends this same message when its own field is cleared, so receiving it makes
    // this side the loser.
    if (win)
      breakAllBlocks();
    else
      receive(command("msg_main_end"));
    app().advance(1.0f);
    ASSERT_EQ(game().gameState, GAME_ST_RESULT) << "win " << win;
    EXPECT_EQ(save().getWin(), wins + (win ? 1 : 0));
    EXPECT_EQ(save().getLose(), losses + (win ? 0 : 1));
    EXPECT_EQ(me().win, myWins + (win ? 1 : 0));
    EXPECT_EQ(me().lose, myLosses + (win ? 0 : 1));
    // The scene holds its own copy of the player's record, which has to be updated along with the
    // lasting one.
    EXPECT_EQ(game().myInfo->win, me().win);
    EXPECT_EQ(game().myInfo->lose, me().lose);
    const auto counts = sentNamed("sendsavedata");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(json::getInt(counts[0].message, "win", -1), me().win);
    EXPECT_EQ(json::getInt(counts[0].message, "lose", -1), me().lose);
    EXPECT_EQ(requests("changejavadata"), 1);
    // A loss still sends the new totals, but only a win updates the leaderboard.
    EXPECT_EQ(requests("changeleaderboard2"), win ? 1 : 0);
    ASSERT_NE(play()->getResultTitle(), nullptr);
    EXPECT_EQ(play()->getResultTitle()->getTileIndex(), win ? 0 : 1);
  }
}

TEST_F(BattleCourseTest, TheRematchSetsUpAgainOnlyOnTheFirstPlayersSide) {
  for (bool first : {true, false}) {
    launchBattle(first);
    ASSERT_NE(play(), nullptr);
    // The two sides start differently: the first player waits for an answer to its setup, the
    // second for the setup itself.
    Json::Value setup = command(first ? "msg_main_init_ack" : "msg_main_init");
    receive(setup);
    app().advance(2.0f);
    ASSERT_EQ(game().gameState, GAME_ST_PLAY) << "first " << first;
    winByGiveup();
    clickResultRetry();
    clearSent();
    // This side has already asked for a rematch, so the opponent's wish completes the pair and the
    // new round begins.
    play()->setOppRetry(true);
    // Only the first player runs the initial state again. The second stays in it with an empty
    // field until a new setup message arrives.
    EXPECT_EQ(game().stateChanged, first);
    EXPECT_EQ(game().gameState, GAME_ST_INIT);
    app().frames(2);
    EXPECT_EQ(sentNamed("msg_main_init").size(), first ? 1u : 0u) << "first " << first;
    EXPECT_EQ(play()->blockList().empty(), !first);
  }
}

TEST_F(BattleCourseTest, TheTeardownOfARunningGameCountsALossAndLeavesTheMatch) {
  for (bool running : {true, false}) {
    launchToPlay();
    // A finished match has its result counted already, so tearing it down must not add a loss.
    if (!running) winByGiveup();
    const int losses = save().getLose();
    const int myLosses = me().lose;
    clearSent();
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // The director swaps scenes between frames, so the old play scene is gone only after some have
    // run.
    app().frames(3);
    ASSERT_EQ(app().find<PlayScene>(), nullptr);
    EXPECT_EQ(save().getLose(), losses + (running ? 1 : 0)) << "running " << running;
    EXPECT_EQ(me().lose, myLosses + (running ? 1 : 0));
    EXPECT_EQ(requests("leavematch"), 1);
    // The loss from a teardown is stored locally without sending the totals to the opponent.
    EXPECT_TRUE(sentNamed("sendsavedata").empty());
  }
}

TEST_F(BattleCourseTest, TheHostsPauseGivesUpARunningGame) {
  launchToPlay();
  const int losses = save().getLose();
  clearSent();
  host::NativeSetPause();
  EXPECT_EQ(sentNamed("msg_main_giveup").size(), 1u);
  EXPECT_EQ(game().gameState, GAME_ST_PAUSE);
  // Giving up ends the match before the pause takes hold, so the pause remembers the ended state,
  // and continuing leads to the result rather than back into play.
  EXPECT_EQ(game().stateBeforePause, GAME_ST_BATTLE_END);
  EXPECT_FALSE(game().inProgress);
  play()->getPauseLayer()->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app().advance(1.0f);
  EXPECT_EQ(game().gameState, GAME_ST_RESULT);
  EXPECT_FALSE(game().win);
  // Giving up, pausing and showing the result together count a single loss.
  EXPECT_EQ(save().getLose(), losses + 1);
}

TEST_F(BattleCourseTest, TheHostsPauseBeforePlayOnlyPauses) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  clearSent();
  host::NativeSetPause();
  EXPECT_EQ(game().gameState, GAME_ST_PAUSE);
  // Before play has begun there is no match to give up, so the opponent is told nothing.
  EXPECT_TRUE(sentNamed("msg_main_giveup").empty());
}

TEST_F(BattleCourseTest, ThePauseLayersRetryGivesUp) {
  launchToPlay();
  // The pause comes before the traffic is cleared, so the single give-up message counted below
  // belongs to the retry.
  play()->OnClick_Pause(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  clearSent();
  play()->getPauseLayer()->gameRetry();
  EXPECT_EQ(sentNamed("msg_main_giveup").size(), 1u);
  app().advance(1.0f);
  EXPECT_EQ(game().gameState, GAME_ST_RESULT);
  EXPECT_FALSE(game().win);
}

TEST_F(BattleCourseTest, QuittingLeavesTheMatchAndTheTitleOnce) {
  launchToPlay();
  const int losses = save().getLose();
  clearSent();
  play()->OnClick_Quit_End();
  EXPECT_EQ(requests("leavematch"), 1);
  // Input goes off at once, since the scene stays up for a while before the title replaces it.
  EXPECT_FALSE(play()->isInputEnabled());
  play()->OnClick_Quit_End();
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
  // Two quits and the teardown each tell the host; the loss is counted once.
  EXPECT_EQ(requests("leavematch"), 3);
  EXPECT_EQ(save().getLose(), losses + 1);
}

TEST_F(BattleCourseTest, TheSceneCopiesBothPlayersRecords) {
  launchBattle(false);
  ASSERT_NE(play(), nullptr);
  // The records are changed after the first launch, and a second scene is then created, so the
  // values checked below show what is copied at creation.
  PlayerDataInfo& opp = *AppManager::sharedAppManager()->getOppPlayerData();
  opp.name = "Rival";
  opp.country = "KR";
  opp.win = 7;
  opp.lose = 2;
  me().win = 4;
  engine::Director::getInstance()->replaceScene(createPlayScene({GameData::kModeBattle, 0}));
  app().frames(3);
  auto* scene = app().find<PlayScene>();
  ASSERT_NE(scene, nullptr);
  const GameData& data = *scene->getGameData();
  EXPECT_EQ(data.oppInfo->name, "Rival");
  EXPECT_EQ(data.oppInfo->country, "KR");
  EXPECT_EQ(data.oppInfo->win, 7);
  EXPECT_EQ(data.oppInfo->lose, 2);
  EXPECT_EQ(data.myInfo->win, 4);
}

}  // namespace
}  // namespace selvo
