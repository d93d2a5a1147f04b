/*
 * Puts a running battle through what can disturb or end it: late or missing ping answers, retries,
 * give-ups, room events, errors and long pauses. The battle tests launch through the fixture, feed
 * in peer messages or host events, advance simulated time, then read the game state, popups,
 * toasts and recorded host calls. clearSent() drops the recorded calls, so it has to come right
 * before the step whose messages or toasts are counted. The invitation test at the end builds its
 * own TestApp, since it needs stage play instead of a battle.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "game/PauseLayer.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"
#include "save/SaveData.h"
#include "tests/game/BattleFixture.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

class BattleHealthTest : public BattleFixture {
 protected:
  // A running total since the last clearSent(), so the expected numbers below grow from step to
  // step.
  size_t pings() { return sentNamed("ping").size(); }
  // The toast shows every '|' of the stored text as a line break, so the expected text needs the
  // same replacement before the two are compared.
  std::string lineBroken(const char* id) const {
    std::string message = text(id);
    for (char& c : message)
      if (c == '|') c = '\n';
    return message;
  }
};

TEST_F(BattleHealthTest, ThePingAnswerSetsTheSignalLevelByItsDelay) {
  struct Case {
    int delayMs;
    int level;
  };
  // One delay for each of the five levels, 4 for the quickest answer and 0 for the slowest.
  for (const Case& c : {Case{400, 4}, Case{900, 3}, Case{2000, 2}, Case{3200, 1}, Case{5200, 0}}) {
    launchBattle(true);
    ASSERT_NE(play(), nullptr);
    // Stops just short of the first ping at five seconds. Single frames then find the frame that
    // sends it, so no unknown waiting time is added to the measured delay.
    app().advance(4.9f);
    while (pings() == 0) app().frames(1);
    // The answer's own delivery adds two frames (32 ms) to the delay.
    AppManager::sharedAppManager()->svrTimeMs += c.delayMs;
    // Only the clock was moved, no frames were run for it, so even the 5200 ms case gets its
    // answer in before another ping goes out.
    receive(command("pingack"));
    EXPECT_EQ(play()->getSignalLevel(), c.level) << c.delayMs << " ms";
    if (TiledSprite* indicator = play()->getSignalIndicator()) {
      EXPECT_EQ(indicator->getTileIndex(), c.level) << c.delayMs << " ms";
    }
  }
}

// Pings leave at 5, 10, 15 and 20 seconds. If none is answered, the question takes the place of
// the one due at 25 seconds.
TEST_F(BattleHealthTest, UnansweredPingsAskAtTwentyFiveSecondsAndStopUntilYes) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  clearSent();
  app().advance(4.9f);
  EXPECT_EQ(pings(), 0u);
  for (size_t n = 1; n <= 4; ++n) {
    // From 4.9 s, a step of 0.2 s reaches 5.1 s. The later steps land on 10.1, 15.1 and 20.1 s,
    // each just past the time a ping is due.
    app().advance(n == 1 ? 0.2f : 5.0f);
    EXPECT_EQ(pings(), n) << "at " << 5 * n << " s";
    EXPECT_TRUE(popups().empty());
  }
  app().advance(5.0f);
  ASSERT_EQ(popups().size(), 1u);
  EXPECT_EQ(pings(), 4u);
  EXPECT_EQ(play()->getSignalLevel(), 0);
  // The question has to be answered with Yes or No, so a close button is either absent or hidden.
  const TouchSprite* close = popups()[0]->getCloseButton();
  EXPECT_TRUE(!close || !close->isVisible());

  // Three more intervals pass with the question open and the total stays at 4.
  app().advance(15.0f);
  EXPECT_EQ(pings(), 4u);
  popups()[0]->OnClick_Yes(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app().advance(5.1f);
  EXPECT_EQ(pings(), 5u);
  EXPECT_EQ(app().sceneName(), "selvo::PlayScene");
}

TEST_F(BattleHealthTest, NoToThePingQuestionLeavesForTheTitle) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  app().advance(25.1f);
  ASSERT_EQ(popups().size(), 1u);
  popups()[0]->OnClick_No(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  // Input goes off at once, while the title appears only after the scene change has had time to
  // run.
  EXPECT_FALSE(play()->isInputEnabled());
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

// A retry from the peer during play is only noted in oppRetry. The rematch begins once this side
// has finished and asked too.
TEST_F(BattleHealthTest, ARetryBeforeTheLocalEndWaitsUntilBothAsked) {
  launchToPlay();
  receive(command("msg_main_retry"));
  EXPECT_TRUE(game().oppRetry);
  EXPECT_EQ(game().gameState, GAME_ST_PLAY);

  breakAllBlocks();
  app().advance(1.0f);
  ASSERT_EQ(game().gameState, GAME_ST_RESULT);
  ASSERT_TRUE(game().win);
  // Forgets the set-up message of the first game, so the one counted at the end can only belong to
  // the rematch.
  clearSent();
  clickResultRetry();
  EXPECT_EQ(sentNamed("msg_main_retry").size(), 1u);
  app().frames(2);
  // With both requests in, the new game has reset the flags, and this side, being the first
  // player, sends the set-up again.
  EXPECT_FALSE(game().ended);
  EXPECT_FALSE(game().myRetry);
  EXPECT_EQ(sentNamed("msg_main_init").size(), 1u);
}

TEST_F(BattleHealthTest, PressingRetryTwiceAsksOnceAndTheAnswerStartsTheRematch) {
  launchToPlay();
  winByGiveup();
  clearSent();
  clickResultRetry();
  clickResultRetry();
  EXPECT_EQ(sentNamed("msg_main_retry").size(), 1u);
  EXPECT_TRUE(sentNamed("msg_main_retry")[0].reliable);
  // Comparing the whole list also proves that the second press added no toast.
  EXPECT_EQ(toasts(), std::vector<std::string>{"Wait for other players."});
  EXPECT_EQ(game().gameState, GAME_ST_RESULT);

  receive(command("msg_main_retry"));
  EXPECT_EQ(sentNamed("msg_main_init").size(), 1u);
  EXPECT_FALSE(play()->blockList().empty());
  EXPECT_EQ(game().lives, 1);
}

TEST_F(BattleHealthTest, TheOpponentsGiveupWinsARunningGameAndLeavesFromTheResult) {
  launchToPlay();
  // The save data may already hold wins, so the test compares with the count before the game.
  const int wins = AppManager::sharedAppManager()->saveData->getWin();
  receive(command("msg_main_giveup"));
  EXPECT_TRUE(game().ended);
  EXPECT_TRUE(game().win);
  EXPECT_FALSE(game().inProgress);
  EXPECT_EQ(game().gameState, GAME_ST_BATTLE_END);
  app().advance(1.0f);
  EXPECT_EQ(game().gameState, GAME_ST_RESULT);
  EXPECT_EQ(AppManager::sharedAppManager()->saveData->getWin(), wins + 1);

  // The same message has another effect once the result is up: it takes this side to the title.
  receive(command("msg_main_giveup"));
  app().advance(1.0f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

TEST_F(BattleHealthTest, RoomEventsDuringPlay) {
  struct Case {
    std::vector<std::string> events;
    size_t popups;
    size_t toasts;
    int winsAdded;
  };
  // Only the opponent's leaving adds a win. In the third row OppOut, matched despite its capitals,
  // opens the popup and adds the win, and the disconroom after it adds a toast but no second
  // popup. In the fourth row this side left by itself, so there is a toast only.
  const Case cases[] = {
      {{"disconroom"}, 1, 0, 0},
      {{"oppout"}, 1, 0, 1},
      {{"OppOut", "disconroom"}, 1, 1, 1},
      {{"myoutend", "disconroom"}, 0, 1, 0},
  };
  for (const Case& c : cases) {
    launchToPlay();
    const int wins = AppManager::sharedAppManager()->saveData->getWin();
    for (const std::string& event : c.events) roomEvent(event);
    EXPECT_EQ(popups().size(), c.popups) << c.events.back();
    EXPECT_EQ(toasts().size(), c.toasts) << c.events.back();
    if (c.toasts) {
      EXPECT_EQ(toasts()[0], lineBroken("roomdisconnected"));
    }
    EXPECT_EQ(AppManager::sharedAppManager()->saveData->getWin(), wins + c.winsAdded);
    // The field is emptied in all four cases, whether or not a win was counted.
    EXPECT_TRUE(play()->blockList().empty());
  }
}

// The opponent's leaving decides the game: the field stays empty behind the popup, and
// the game reads as won, not as still running.
TEST_F(BattleHealthTest, AWinByTheOpponentsLeavingIsAnEndedGame) {
  launchToPlay();
  roomEvent("oppout");
  app().advance(3.0f);
  EXPECT_TRUE(game().ended);
  EXPECT_TRUE(game().win);
  EXPECT_FALSE(game().inProgress);
  EXPECT_EQ(game().gameState, GAME_ST_RESULT);
  EXPECT_TRUE(play()->ballList().empty()) << "no new ball after the match is over";
  clearSent();
  app().advance(1.0f);
  EXPECT_TRUE(sentNamed("msg_main_trunend").empty());
}

TEST_F(BattleHealthTest, TheRoomPopupsOkLeavesTheMatch) {
  launchToPlay();
  roomEvent("oppout");
  ASSERT_EQ(popups().size(), 1u);
  // The request is expected from the click itself, before any more frames run.
  clearSent();
  popups()[0]->OnClick_Ok(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  EXPECT_GE(requests("leavematch"), 1);
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

TEST_F(BattleHealthTest, AnErrorAsksAndItsOkLeavesForTheTitle) {
  launchToPlay();
  deliverEvent("onerror", "lost|link");
  ASSERT_EQ(popups().size(), 1u);
  ASSERT_NE(popups()[0]->getMessageLabel(), nullptr);
  popups()[0]->OnClick_Ok(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  EXPECT_FALSE(play()->isInputEnabled());
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

TEST_F(BattleHealthTest, EndingAPauseBeforeTwentySecondsCancelsItsLimit) {
  enum class Resume { kContinueButton, kBackKey };
  for (Resume resume : {Resume::kContinueButton, Resume::kBackKey}) {
    launchToPlay();
    clearSent();
    play()->OnClick_Pause(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
    ASSERT_EQ(game().gameState, GAME_ST_PAUSE);
    app().advance(19.0f);
    if (resume == Resume::kContinueButton)
      play()->getPauseLayer()->OnClick_Continue(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
    else
      app().backKey();
    // 19 s paused and 3 s resumed make 22 s, so a limit still counting after the resume would have
    // fired by now.
    app().advance(3.0f);
    EXPECT_NE(game().gameState, GAME_ST_PAUSE);
    EXPECT_EQ(requests("leavematch"), 0);
    EXPECT_TRUE(toasts().empty());
    EXPECT_EQ(app().sceneName(), "selvo::PlayScene");
  }
}

TEST_F(BattleHealthTest, APauseOfTwentySecondsLeavesTheMatch) {
  launchToPlay();
  clearSent();
  play()->OnClick_Pause(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  app().advance(19.9f);
  EXPECT_TRUE(toasts().empty());
  // Moves from 19.9 s to 20.1 s, across the limit.
  app().advance(0.2f);
  EXPECT_EQ(toasts(), std::vector<std::string>{text("pausegametimeerror")});
  EXPECT_GE(requests("leavematch"), 1);
  EXPECT_FALSE(play()->isInputEnabled());
  app().advance(1.5f);
  EXPECT_EQ(app().sceneName(), "selvo::TitleScene");
}

TEST(BattleInvitationTest, AnInvitationDuringPlaySkipsTheExitAd) {
  for (bool invited : {false, true}) {
    HeadlessOptions options;
    options.play = {GameData::kModeStage, 0};
    TestApp app(options);
    ASSERT_TRUE(app.launch());
    AppManager::sharedAppManager()->setReviewPlayCnt(1);
    auto* play = app.find<PlayScene>();
    ASSERT_NE(play, nullptr);
    if (invited) {
      // Two frames give the play scene time to pick the event up, as in the fixture's
      // deliverEvent().
      host::NativeKvPlayGameMessageEnd(R"({"command":"googleinviteed"})");
      app.frames(2);
      EXPECT_TRUE(play->getGameData()->invited);
    }
    // Drops earlier host calls, so only an ad caused by the menu button is counted.
    app.host().platform().clearCalls();
    play->OnClick_playerresult_menu(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
    app.advance(1.0f);
    EXPECT_EQ(app.host().platform().callsNamed("showFullAd").size(), invited ? 0u : 1u)
        << "invited " << invited;
  }
}

}  // namespace
}  // namespace selvo
