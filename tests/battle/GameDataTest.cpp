/*
 * Checks the record of one match and its two player entries: lives by mode, what starting, ending
 * and re-initialising a game clear or keep, the turn timer, and who sits in which turn slot. A
 * timer counts only for the player whose turnSlot equals the index passed to checkGameTime, so the
 * turn test assigns slots first and then passes data.turnIndex. Cases build their own records, so
 * no state carries over between them. The last two tests cover a separate piece, the comparison
 * that sorts JSON texts by their "ti" number.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <string>
#include <vector>

#include "battle/GameData.h"

namespace {

using selvo::GameData;
using selvo::PlayerDataInfo;
using selvo::PlayerGameInfo;

constexpr float kHalfSecond = 0.5f;  // exact in binary, so 40 steps make exactly 20 s

// In battle mode addLife has no effect, so livesAfterAddingTwo equals lives (1 stays 1); survival
// goes from 1 to 3 and stage from 3 to 5.
struct ModeCase {
  int mode;
  int lives;
  int livesAfterAddingTwo;
};

TEST(GameDataTest, LivesFollowTheMode) {
  const ModeCase cases[] = {
      {GameData::kModeSurvival, 1, 3}, {GameData::kModeStage, 3, 5}, {GameData::kModeBattle, 1, 1}};
  for (const ModeCase& c : cases) {
    GameData data(c.mode);
    EXPECT_EQ(data.lives, c.lives) << "mode " << c.mode;
    data.addLife(2);
    EXPECT_EQ(data.lives, c.livesAfterAddingTwo) << "mode " << c.mode;
    // Returns to the mode's starting count instead of adding to the current one: stage goes from 5
    // back to 3.
    data.initLife();
    EXPECT_EQ(data.lives, c.lives) << "mode " << c.mode;
  }
}

TEST(GameDataTest, FreshRecordIsCleared) {
  GameData data(GameData::kModeStage);
  ASSERT_NE(data.myInfo, nullptr);
  ASSERT_NE(data.oppInfo, nullptr);
  EXPECT_NE(data.myInfo, data.oppInfo);
  for (const PlayerGameInfo* info : {data.myInfo, data.oppInfo}) {
    EXPECT_TRUE(info->name.empty() && info->id.empty() && info->country.empty());
    EXPECT_EQ(info->win + info->lose + info->turnSlot, 0);
    EXPECT_FALSE(info->timerRunning);
  }
  EXPECT_EQ(data.gameState, 0);
  EXPECT_EQ(data.turnIndex, 0);
  EXPECT_FALSE(data.played || data.win || data.inProgress || data.ended || data.invited);
  EXPECT_EQ(data.ballSpeed, 0.0f);
  EXPECT_EQ(data.savedBallSpeed, 0.0f);
  // Both slots and the turn index are still 0, so the local player counts as holding the turn
  // before any slots are assigned.
  EXPECT_TRUE(data.isMyturn());
}

TEST(GameDataTest, DestroyFreesThePlayersOnce) {
  GameData data(GameData::kModeStage);
  data.destroy();
  EXPECT_EQ(data.myInfo, nullptr);
  EXPECT_EQ(data.oppInfo, nullptr);
  // Both pointers are null from here on. These calls have no expectation of their own: the test
  // passes if they return without touching a player.
  data.changeTurn();
  data.gameEnd();
  data.assignTurnSlots(true);
}

TEST(GameDataTest, InitGamedataResetsTheGameAndKeepsTheSeries) {
  GameData data(GameData::kModeBattle);
  data.myInfo->name = "me";
  data.gameStart();
  data.gameState = 7;
  data.stageScore = 1200;
  data.survivalScore = 300;
  data.stars = 2;
  data.destroyedCount = 9;
  data.addedCount = 40;
  data.totalBlockValue = 4000;
  data.destroyedSinceAdvance = 3;
  data.advanceStarted = data.toSensorRequest = data.toSolidRequest = true;
  data.ballSpeed = 12.5f;
  data.savedBallSpeed = 10.0f;
  // Must come before the retry flags are raised, because gameEnd clears them. It also sets played,
  // win and ended, which gives initGamedata one flag to clear (ended) and two to keep.
  data.gameEnd();
  data.myRetry = data.oppRetry = true;

  data.initGamedata();

  EXPECT_EQ(data.gameState, 0);
  EXPECT_FALSE(data.inProgress || data.ended || data.advanceStarted || data.toSensorRequest ||
               data.toSolidRequest);
  EXPECT_EQ(data.stageScore + data.survivalScore + data.stars + data.destroyedCount +
                data.addedCount + data.totalBlockValue + data.destroyedSinceAdvance,
            0);
  EXPECT_EQ(data.ballSpeed, 0.0f);
  EXPECT_EQ(data.savedBallSpeed, 0.0f);
  EXPECT_TRUE(data.played) << "so the next set-up flips the turn slots";
  EXPECT_TRUE(data.win && data.myRetry && data.oppRetry);
  EXPECT_EQ(data.lives, 1);
  EXPECT_EQ(data.myInfo->name, "me");
}

TEST(GameDataTest, StartAndEndOfAGame) {
  GameData data(GameData::kModeStage);
  data.myRetry = data.oppRetry = true;
  data.gameStart();
  EXPECT_TRUE(data.inProgress);
  EXPECT_FALSE(data.ended || data.myRetry || data.oppRetry);

  // Starts both timers, so the later timerRunning checks show that gameEnd stopped them and not
  // that they never ran.
  data.assignTurnSlots(true);
  // gameStart has already cleared these flags; they are raised again to show that gameEnd clears
  // them too.
  data.myRetry = data.oppRetry = true;
  data.gameEnd();
  EXPECT_TRUE(data.played && data.win && data.ended);
  EXPECT_FALSE(data.inProgress || data.myRetry || data.oppRetry);
  EXPECT_FALSE(data.myInfo->timerRunning);
  EXPECT_FALSE(data.oppInfo->timerRunning);
}

TEST(PlayerGameInfoTest, TimerExpiresOnceWhenElapsedReachesTheLimit) {
  PlayerGameInfo info;
  info.turnSlot = 0;
  info.resetGameTime(GameData::kTurnTime);

  // 39 steps of 0.5 s make 19.5 s, still under the limit; the 40th step below reaches 20.0 s and
  // is the one that returns false.
  for (int step = 1; step < 40; ++step) ASSERT_TRUE(info.checkGameTime(0, kHalfSecond)) << step;
  EXPECT_FALSE(info.checkGameTime(0, kHalfSecond)) << "20.0 s reached";
  EXPECT_FALSE(info.timerRunning);
  EXPECT_EQ(info.elapsed, 0.0f);
  // Expiry stopped the timer and zeroed elapsed, so another 50 s of steps return true. A caller
  // therefore sees one expiry per resetGameTime.
  for (int step = 0; step < 100; ++step) ASSERT_TRUE(info.checkGameTime(0, kHalfSecond));

  info.resetGameTime(GameData::kTurnTime);
  EXPECT_FALSE(info.checkGameTime(0, 20.0f)) << "one long step is enough";
  EXPECT_TRUE(info.checkGameTime(0, 20.0f));
}

TEST(PlayerGameInfoTest, TimerOfAnotherSlotOrStoppedNeverCounts) {
  PlayerGameInfo other;
  other.turnSlot = 1;
  other.resetGameTime(GameData::kTurnTime);
  PlayerGameInfo stopped;
  // 100 steps are 50 s, well past the 20 s limit. One timer is running but its slot 1 does not
  // match index 0; the other matches no reset at all, as resetGameTime was never called on it.
  for (int step = 0; step < 100; ++step) {
    ASSERT_TRUE(other.checkGameTime(0, kHalfSecond));
    ASSERT_TRUE(stopped.checkGameTime(0, kHalfSecond));
  }
  EXPECT_EQ(other.elapsed, 0.0f);
  EXPECT_EQ(stopped.elapsed, 0.0f);
}

TEST(GameDataTest, OnlyThePlayerHoldingTheTurnIndexExpiresAndChangeTurnRestartsBoth) {
  for (bool hostFlag : {true, false}) {
    GameData data(GameData::kModeStage);
    data.assignTurnSlots(hostFlag);
    // The turn index is 0 after the slots are assigned, so the holder is whoever got slot 0: the
    // local player for the host, the opponent otherwise.
    PlayerGameInfo* holder = hostFlag ? data.myInfo : data.oppInfo;
    PlayerGameInfo* waiter = hostFlag ? data.oppInfo : data.myInfo;

    int holderExpiries = 0;
    for (int step = 0; step < 40; ++step) {
      if (!holder->checkGameTime(data.turnIndex, kHalfSecond)) ++holderExpiries;
      // The waiter's timer is running as well, yet it must stay at 0 because its slot differs from
      // the turn index.
      ASSERT_TRUE(waiter->checkGameTime(data.turnIndex, kHalfSecond));
    }
    EXPECT_EQ(holderExpiries, 1) << "host " << hostFlag;
    EXPECT_EQ(waiter->elapsed, 0.0f);

    // The holder's timer stopped when it expired, so finding it running again below proves a
    // restart and not just a cleared counter.
    data.changeTurn();
    for (const PlayerGameInfo* info : {data.myInfo, data.oppInfo}) {
      EXPECT_TRUE(info->timerRunning);
      EXPECT_EQ(info->limit, GameData::kTurnTime);
      EXPECT_EQ(info->elapsed, 0.0f);
    }
  }
}

// With played false the slot comes from hostFlag alone and slotBefore is ignored: the host goes
// from 1 to 0. With played true the slot becomes 1 - slotBefore whatever hostFlag says: the host
// goes from 0 to 1, the other side from 1 to 0.
struct SlotCase {
  bool hostFlag;
  bool played;
  int slotBefore;
  int slotAfter;
};

TEST(GameDataTest, TurnSlotsFlipOnlyAfterADecidedGame) {
  const SlotCase cases[] = {
      {true, false, 1, 0}, {false, false, 0, 1}, {true, true, 0, 1},
      {true, true, 1, 0},  {false, true, 1, 0},
  };
  for (const SlotCase& c : cases) {
    GameData data(GameData::kModeStage);
    data.myInfo->turnSlot = c.slotBefore;
    data.played = c.played;
    data.rotateTurnSlots(c.hostFlag);
    EXPECT_EQ(data.myInfo->turnSlot, c.slotAfter)
        << "host " << c.hostFlag << " played " << c.played << " from " << c.slotBefore;
    // The two players must never share a slot, so the opponent gets the remaining one: 1 - 0 = 1
    // when the local player has 0.
    EXPECT_EQ(data.oppInfo->turnSlot, 1 - c.slotAfter);
  }

  GameData data(GameData::kModeStage);
  data.assignTurnSlots(false);
  EXPECT_EQ(data.myInfo->turnSlot, 1);
  EXPECT_EQ(data.oppInfo->turnSlot, 0);
  EXPECT_EQ(data.turnIndex, 0);
  EXPECT_TRUE(data.myInfo->timerRunning && data.oppInfo->timerRunning);
}

TEST(PlayerGameInfoTest, SetUserInfoCopiesIdentityAndCounts) {
  PlayerDataInfo player;
  player.realname = "Jane Roe";
  player.name = "jane";
  player.id = "g123";
  player.parid = "p9";
  player.country = "KR";
  player.win = 4;
  player.draw = 2;
  player.lose = 1;

  PlayerGameInfo info;
  info.setUserInfo(&player);
  EXPECT_EQ(info.realname, "Jane Roe");
  EXPECT_EQ(info.name, "jane");
  EXPECT_EQ(info.id, "g123");
  EXPECT_EQ(info.parid, "p9");
  EXPECT_EQ(info.country, "KR");
  EXPECT_EQ(info.win, 4);
  EXPECT_EQ(info.lose, 1);

  // A null source is ignored and leaves the values copied earlier in place.
  info.setUserInfo(nullptr);
  EXPECT_EQ(info.name, "jane");
}

// Three groups come out in order: texts that do not parse, texts that parse but have no numeric
// "ti", then ascending ticks. The string "7" is not read as a number, so it sorts ahead of tick 1.
// Within a group list::sort keeps the input order, which is why "a" stays before "b" at tick 3 and
// "broken" before the run of brackets.
TEST(CompareTickIncSortTest, SortsByTickStablyWithUnreadableTextsFirst) {
  std::list<std::string> buffer = {
      R"({"ti":5})",   R"({"ti":3,"n":"a"})", "broken",
      R"({"ti":4})",   R"({"ti":3,"n":"b"})", R"({"n":"none"})",
      R"({"ti":"7"})", R"({"ti":1})",         std::string(3000, '['),
  };
  buffer.sort(selvo::CompareTickIncSort);
  const std::vector<std::string> sorted(buffer.begin(), buffer.end());
  EXPECT_EQ(sorted,
            (std::vector<std::string>{"broken", std::string(3000, '['), R"({"n":"none"})",
                                      R"({"ti":"7"})", R"({"ti":1})", R"({"ti":3,"n":"a"})",
                                      R"({"ti":3,"n":"b"})", R"({"ti":4})", R"({"ti":5})"}));
}

TEST(CompareTickIncSortTest, ThreeTicksComeOutAscending) {
  std::list<std::string> buffer = {R"({"ti":5})", R"({"ti":3})", R"({"ti":4})"};
  buffer.sort(selvo::CompareTickIncSort);
  EXPECT_EQ(std::vector<std::string>(buffer.begin(), buffer.end()),
            (std::vector<std::string>{R"({"ti":3})", R"({"ti":4})", R"({"ti":5})"}));
}

}  // namespace
