// The battle's room messages: what this side sends, and what the opponent's set-up, play
// reports and game end do to this side.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/PlayerGameInfo.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/GameState.h"
#include "game/PlayTuning.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/BattleReports.h"

namespace selvo {
namespace {

class BattleMessagesTest : public BattleFixture {
 protected:
  // The second player's scene has no blocks of its own until a set-up arrives, which is the
  // starting point for tests that receive one.
  void launchSecond() {
    launchBattle(false);
    ASSERT_NE(play(), nullptr);
  }

  // The opponent block drawn at (column, row), or null.
  engine::Sprite* oppBlockAt(int column, int row) {
    // The wanted cell is the mirrored one. A block sent as column 2, row 15 is drawn at column 10
    // - 2 = 8, row 25 - 15 = 10, because the opponent's field is seen turned round.
    for (engine::Sprite* sprite : play()->getOppBlocks()) {
      auto* record = static_cast<BLOCKDATA*>(sprite->getUserData());
      if (record && record->column == column && record->row == row) return sprite;
    }
    return nullptr;
  }

  std::size_t acksSent() { return sentNamed("msg_main_trunend_Ack").size(); }
};

// The block list of a set-up message against a list of the field, in order.
void expectListMatches(const Json::Value& message, const char* listKey, const char* countKey,
                       const BodyList& field) {
  // A missing key reads as null and stops the check here, before any entry is looked at.
  const Json::Value& list = message[listKey];
  ASSERT_TRUE(list.isArray());
  ASSERT_EQ(list.size(), field.size());
  EXPECT_EQ(json::getInt(message, countKey, -1), static_cast<int>(field.size()));
  Json::ArrayIndex i = 0;
  // Entries are matched by position, so the message must keep the field's order. The default of -1
  // makes a missing key differ from any valid cell.
  for (const b2Body* body : field) {
    const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(body);
    ASSERT_NE(record, nullptr);
    const Json::Value& entry = list[i++];
    EXPECT_EQ(json::getInt(entry, "kind", -1), record->code);
    EXPECT_EQ(json::getInt(entry, "x", -1), record->column);
    EXPECT_EQ(json::getInt(entry, "y", -1), record->row);
    EXPECT_EQ(json::getInt(entry, "hp", -1), record->hitPoints);
  }
}

TEST_F(BattleMessagesTest, TheSetUpCarriesTheFieldAndTheAnswerBuildsTheSameLayout) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  clearSent();
  play()->sendMsg_initGame(4);
  const std::vector<SentMessage> init = sentNamed("msg_main_init");
  ASSERT_EQ(init.size(), 1u);
  EXPECT_TRUE(init[0].reliable);
  const Json::Value setup = init[0].message;
  EXPECT_EQ(json::getInt(setup, "map", -1), 4);
  expectListMatches(setup, "blocklist", "blockcnt", play()->blockList());
  expectListMatches(setup, "fix_blocklist", "fix_blockcnt", play()->fixedBlockList());
  EXPECT_TRUE(setup["barx"].isDouble());
  EXPECT_TRUE(setup["bally"].isDouble());

  // The same message reaches the other player, who builds layout 4 and answers.
  launchSecond();
  receive(setup);
  EXPECT_NE(game().gameState, GAME_ST_INIT) << "the set-up starts the game";
  // Normal and fixed blocks of the opponent are drawn into one list, so the two lengths add up.
  EXPECT_EQ(play()->getOppBlocks().size(),
            setup["blocklist"].size() + setup["fix_blocklist"].size());
  const std::vector<SentMessage> answer = sentNamed("msg_main_init_ack");
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_TRUE(answer[0].reliable);
  // The layout was already chosen by the set-up, so the answer has no need to name it.
  EXPECT_FALSE(answer[0].message.isMember("map"));
  // This compares with the second player's own field, which was built on receiving the set-up.
  expectListMatches(answer[0].message, "blocklist", "blockcnt", play()->blockList());
  expectListMatches(answer[0].message, "fix_blocklist", "fix_blockcnt", play()->fixedBlockList());
  EXPECT_FALSE(play()->blockList().empty());
}

TEST_F(BattleMessagesTest, ABlockReportRemovesTheMirroredBlock) {
  launchSecond();
  // An entry reads kind, column, row, hit points, and the number after each list is the count sent
  // with it.
  receive(setupAnswer(blockList({{2, 2, 15, 1}}), 1, blockList({}), 0));
  engine::Sprite* block = oppBlockAt(8, 10);
  ASSERT_NE(block, nullptr);
  EXPECT_FLOAT_EQ(block->getPositionX(), cellX(8));
  EXPECT_FLOAT_EQ(block->getPositionY(), cellY(10));
  EXPECT_EQ(sentNamed("msg_main_init_ack").size(), 0u) << "an answer is not answered";

  // Tick 7, column 2, row 15, no hit points left. Zero hit points is what removes the mirrored
  // block.
  Json::Value report = blockReport(7, 2, 15, 0);
  receive(report);
  EXPECT_EQ(oppBlockAt(8, 10), nullptr);
  EXPECT_TRUE(play()->getOppBlocks().empty());
  EXPECT_EQ(play()->getLastAppliedTick(), 7);
  // The reliable copy of the same report changes nothing more.
  receive(report);
  EXPECT_TRUE(play()->getOppBlocks().empty());
}

TEST_F(BattleMessagesTest, EveryPlayReportIsAnsweredOnce) {
  // The last report is older than tick 3 and names a cell off the grid. It still gets its answer,
  // because an answer confirms arrival, not that the report was applied.
  const Json::Value reports[] = {blockReport(3, 0, 0, 1), positionReport(4, 1, 2, 3),
                                 blockReport(2, 99, -5, -1)};
  launchSecond();
  for (const Json::Value& report : reports) {
    clearSent();
    receive(report);
    const std::vector<SentMessage> acks = sentNamed("msg_main_trunend_Ack");
    ASSERT_EQ(acks.size(), 1u) << Json::FastWriter().write(report);
    EXPECT_TRUE(acks[0].reliable);
  }
}

TEST_F(BattleMessagesTest, ABacklogIsHalvedPastTwentyReports) {
  struct Case {
    const char* name;
    int bufferedBefore;
    int newest;
    int lastApplied;
  };
  // With more than 20 reports waiting, the applied tick jumps half the way to the newest. For 25
  // reports that is 100 + (140 - 100) / 2 = 120. Exactly 20 reports leave it at 100, and a gap of
  // one halves to zero in whole numbers.
  const Case cases[] = {
      {"25 reports, newest 140", 24, 140, 120},
      {"20 reports are no backlog", 19, 140, 100},
      {"a gap of one is kept", 24, 101, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchSecond();
    // A block report is applied at once, which sets the starting tick to 100. It does not count
    // among the buffered reports.
    receive(blockReport(100, 0, 0, 0));
    for (int i = 0; i < c.bufferedBefore; ++i) receive(positionReport(101, 237, 237, 142));
    // Past the twentieth report halving is already possible, but the gap from 100 to 101 is too
    // small to move the tick.
    ASSERT_EQ(play()->getLastAppliedTick(), 100);
    receive(positionReport(c.newest, 237, 237, 142));
    EXPECT_EQ(play()->getLastAppliedTick(), c.lastApplied);
    // Halving moves the tick only; the buffered reports stay where they are.
    EXPECT_EQ(play()->getOppMessageCount(), static_cast<std::size_t>(c.bufferedBefore + 1));
  }
}

TEST_F(BattleMessagesTest, OnlyAFreshBlockReportCutsTheBacklog) {
  launchSecond();
  receive(blockReport(100, 0, 0, 0));
  // These 23 and the next one make 24 buffered reports, enough to halve the gap to 140 and arrive
  // at 120.
  for (int i = 0; i < 23; ++i) receive(positionReport(101, 237, 237, 142));
  receive(positionReport(140, 237, 237, 142));
  ASSERT_EQ(play()->getLastAppliedTick(), 120);
  // Tick 50 lies behind 120, so it is not applied and does not trigger a second halving, which
  // would have given 130.
  receive(blockReport(50, 0, 0, 0));
  EXPECT_EQ(play()->getLastAppliedTick(), 120) << "a stale report moves nothing";
  receive(blockReport(130, 0, 0, 0));
  EXPECT_EQ(play()->getLastAppliedTick(), 135) << "130, then half the way to 140";
}

TEST_F(BattleMessagesTest, TheOpponentsEndLosesOnlyAGameStillRunning) {
  struct Case {
    const char* name;
    int state;
    bool ended;
    bool loses;
  };
  // Only a game in play that has not ended can be lost to the opponent's end. In the second row
  // this side cleared its field first, so the late message must not take the win away.
  const Case cases[] = {
      {"in play", GAME_ST_PLAY, false, true},
      {"after clearing first", GAME_ST_BATTLE_END, true, false},
      {"result shown", GAME_ST_BATTLE_RESULT, false, false},
      {"result done", GAME_ST_RESULT, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchBattle(true);
    ASSERT_NE(play(), nullptr);
    // The phase is set by hand, so no game has to be played up to it.
    game().gameState = c.state;
    game().ended = c.ended;
    // Starts as true in the rows that must keep their win, so an end wrongly taken as a loss would
    // show.
    game().win = !c.loses;
    Json::Value end(Json::objectValue);
    end["command"] = "MSG_MAIN_END";
    end["result"] = 0;
    receive(end);
    if (c.loses) {
      EXPECT_TRUE(game().ended);
      EXPECT_FALSE(game().win);
      EXPECT_TRUE(play()->ballList().empty());
      EXPECT_NE(game().gameState, GAME_ST_PLAY);
    } else {
      EXPECT_TRUE(game().win) << "both sides see a win";
      EXPECT_EQ(game().gameState, c.state);
      EXPECT_FALSE(play()->ballList().empty());
    }
  }
}

TEST_F(BattleMessagesTest, SetUpsFromAFaultyPeerAreReadSafely) {
  struct Case {
    const char* name;
    Json::Value blocks;
    int count;
    std::size_t drawn;
  };
  // 11 columns by 26 rows, 286 cells, the most blocks one list may draw.
  const int kCells = (kBattleLastColumn + 1) * (kBattleLastRow + 1);
  // The count sent decides how many entries are read, not the length of the list. In the second
  // row only the block at column 4, row 4 is on the grid with valid hit points, so one of six is
  // drawn. The billion is cut to 286: one real block and 285 null entries. A negative count draws
  // nothing.
  const Case cases[] = {
      // Entries past the list read as null: code 0 at column 0, row 0, no hit points.
      {"a count beyond the list", blockList({{3, 1, 1, 1}}), 3, 3},
      {"cells off the grid and negative hit points",
       blockList({{2, 11, 0, 1},
                  {2, -1, 0, 1},
                  {2, 0, 26, 1},
                  {2, 0, -1, 1},
                  {2, 0, 0, -1},
                  {2, 4, 4, 1}}),
       6, 1},
      {"a billion", blockList({{2, 1, 1, 1}}), 1000000000, static_cast<std::size_t>(kCells)},
      {"a list that is no list", Json::Value("blocks"), 2, 2},
      {"a negative count", blockList({{2, 1, 1, 1}}), -4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    launchSecond();
    receive(setupAnswer(c.blocks, c.count, blockList({}), 0));
    EXPECT_NE(game().gameState, GAME_ST_INIT) << "the set-up starts the game";
    EXPECT_EQ(play()->getOppBlocks().size(), c.drawn);
  }
  launchSecond();
  // Looks at the places as well as the number: the real block at column 1, row 1 is mirrored to 9,
  // 24, and the null entries at 0, 0 go to 10, 25.
  receive(setupAnswer(blockList({{3, 1, 1, 1}}), 3, blockList({}), 0));
  EXPECT_NE(oppBlockAt(9, 24), nullptr);
  EXPECT_NE(oppBlockAt(10, 25), nullptr) << "the null entries";
}

TEST_F(BattleMessagesTest, TheSetUpPlacesTheOpponentsPaddleAndBall) {
  launchSecond();
  Json::Value setup = setupAnswer(blockList({}), 0, blockList({}), 0);
  setup["barx"] = 100.5;
  setup["ballx"] = 200.0;
  setup["bally"] = 321.0;
  receive(setup);
  // Across, the field is mirrored over a width of 477, so the ball sent at 200 appears at 277.
  EXPECT_FLOAT_EQ(play()->getOppBar()->getPositionX(), 477 - 100.5f);
  EXPECT_FLOAT_EQ(play()->getOppBar()->getPositionY(), 641);
  EXPECT_FLOAT_EQ(play()->getOppBall()->getPositionX(), 277);
  // Heights are mirrored about the paddles, which stand at 121 on the sender's side and 641 here.
  // A ball 200 above the sender's paddle is drawn 200 below this one, at 441.
  EXPECT_FLOAT_EQ(play()->getOppBall()->getPositionY(), 641 - (321 - 121));
  EXPECT_TRUE(play()->getOppBall()->isVisible());
}

TEST_F(BattleMessagesTest, PlayReportFields) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  engine::Node* paddle = PlayScene::spriteOf(play()->getPaddleBody());
  ASSERT_NE(paddle, nullptr);
  // The fractions tell cutting from rounding: rounded values would be 101 and 122.
  paddle->setPosition(100.9f, 121.7f);
  clearSent();
  // After the reliable flag come the tick, ki, the cell with its hit points, and the two flags
  // sent as blmv and bldi. The calls differ in ki because it decides which of these fields are
  // sent: 0 includes the cell, 1 leaves it out, and 2 drops the positions and flags as well.
  play()->sendMsg_TurnEnd(true, 5, 0, 3, 4, 2, true, false);
  play()->sendMsg_TurnEnd(false, 6, 1, 3, 4, 2, false, true);
  play()->sendMsg_TurnEnd(false, 7, 2, 3, 4, 2, true, true);
  play()->removeAllBallBody();
  play()->sendMsg_TurnEnd(false, 8, 1, 0, 0, 0, true, false);
  const std::vector<SentMessage> reports = sentNamed("msg_main_trunend");
  ASSERT_EQ(reports.size(), 4u);

  const Json::Value& block = reports[0].message;
  EXPECT_TRUE(reports[0].reliable);
  EXPECT_EQ(json::getInt(block, "ti", -1), 5);
  EXPECT_EQ(json::getInt(block, "x", -1), 3);
  EXPECT_EQ(json::getInt(block, "y", -1), 4);
  EXPECT_EQ(json::getInt(block, "hp", -1), 2);
  EXPECT_EQ(json::getInt(block, "brx", -1), 100) << "cut toward zero";
  EXPECT_EQ(json::getInt(block, "bry", -1), 121);
  EXPECT_EQ(json::getInt(block, "blmv", 0), 1);
  // A false flag is left out of the message, not sent as 0.
  EXPECT_FALSE(block.isMember("bldi"));

  const Json::Value& lost = reports[1].message;
  EXPECT_FALSE(reports[1].reliable);
  EXPECT_FALSE(lost.isMember("x"));
  EXPECT_FALSE(lost.isMember("hp"));
  EXPECT_FALSE(lost.isMember("blmv"));
  EXPECT_EQ(json::getInt(lost, "bldi", 0), 1);
  EXPECT_TRUE(lost.isMember("blx"));

  const Json::Value& other = reports[2].message;
  EXPECT_EQ(other.getMemberNames().size(), 3u) << "command, ki and ti only";

  const Json::Value& noBall = reports[3].message;
  EXPECT_FALSE(noBall.isMember("blmv")) << "nothing in flight without a ball";
  // The ball fields are still sent when no ball exists, with the fixed position 237, 142.
  EXPECT_EQ(json::getInt(noBall, "blx", -1), 237);
  EXPECT_EQ(json::getInt(noBall, "bly", -1), 142);
}

TEST_F(BattleMessagesTest, ABulletHitIsReportedLikeABallHit) {
  launchBattle(true);
  ASSERT_NE(play(), nullptr);
  ASSERT_FALSE(play()->blockList().empty());
  b2Body* block = play()->blockList().front();
  const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(block);
  ASSERT_NE(record, nullptr);
  ASSERT_TRUE(play()->addBulletBox(100, 200, kBulletHalfWidth, kBulletHalfHeight));
  b2Body* bullet = play()->bulletList().back();
  // Cell and hit points are copied before the collision, since the hit may remove the block
  // together with its record.
  const int column = record->column;
  const int row = record->row;
  // One hit takes one point and never goes below zero: 3 becomes 2, and 1 becomes 0.
  const int left = std::max(record->hitPoints - 1, 0);
  clearSent();
  play()->onBulletBodyCollide(bullet, block, true);
  const std::vector<SentMessage> reports = sentNamed("msg_main_trunend");
  // One hit is sent twice, first unreliably and then reliably. The receiver can take both, because
  // a repeated report changes nothing more.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FALSE(reports[0].reliable);
  EXPECT_TRUE(reports[1].reliable);
  for (const SentMessage& report : reports) {
    EXPECT_EQ(json::getInt(report.message, "ki", -1), 0);
    EXPECT_EQ(json::getInt(report.message, "x", -1), column);
    EXPECT_EQ(json::getInt(report.message, "y", -1), row);
    EXPECT_EQ(json::getInt(report.message, "hp", -1), left);
  }
}

TEST_F(BattleMessagesTest, TheOpponentsCountsReachTheHud) {
  launchSecond();
  game().myInfo->win = 2;
  game().myInfo->lose = 3;
  Json::Value data(Json::objectValue);
  data["command"] = "sendsavedata";
  data["win"] = 5;
  data["lose"] = 7;
  data["ver"] = 1;
  data["country"] = "KR";
  receive(data);
  EXPECT_EQ(game().oppInfo->win, 5);
  EXPECT_EQ(game().oppInfo->lose, 7);
  // The labels alternate between the sides: wins 2 and 5, then losses 3 and 7.
  const char* expected[4] = {"2", "5", "3", "7"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(play()->getCountLabel(i), nullptr);
    EXPECT_EQ(play()->getCountLabel(i)->getString(), expected[i]) << "label " << i;
  }
}

TEST_F(BattleMessagesTest, CommandsAreMatchedIgnoringCase) {
  launchSecond();
  // No set-up was received, so the state is put into play by hand for the commands that act on a
  // running game.
  game().gameState = GAME_ST_PLAY;
  Json::Value message(Json::objectValue);
  message["command"] = "PING";
  clearSent();
  receive(message);
  EXPECT_EQ(sentNamed("pingack").size(), 1u);

  const float speed = game().ballSpeed;
  message["command"] = "Msg_Main_TimeOver";
  receive(message);
  // The opponent's time-over makes this side's ball faster.
  EXPECT_GT(game().ballSpeed, speed);

  // An unknown command leaves the state alone, and the pause after it is still obeyed.
  message["command"] = "msg_main_nonsense";
  receive(message);
  EXPECT_EQ(game().gameState, GAME_ST_PLAY);
  message["command"] = "MSG_MAIN_PAUSE";
  receive(message);
  EXPECT_EQ(game().gameState, GAME_ST_PAUSE);
}

TEST_F(BattleMessagesTest, MessagesAreIgnoredWhileThePlaySceneIsNotActive) {
  launchSecond();
  AppManager::sharedAppManager()->playActive = false;
  clearSent();
  receive(blockReport(9, 0, 0, 0));
  // Neither answered nor applied: the tick is still at its starting value of 0.
  EXPECT_EQ(acksSent(), 0u);
  EXPECT_EQ(play()->getLastAppliedTick(), 0);
  AppManager::sharedAppManager()->playActive = true;
  // One text does not parse, the other parses but is not an object. Neither may stop the report
  // that follows.
  receiveText("{not json");
  receiveText("[1, 2]");
  receive(blockReport(9, 0, 0, 0));
  // Exactly one answer also shows that the report from the inactive time was dropped, not kept for
  // later.
  EXPECT_EQ(acksSent(), 1u);
}

}  // namespace
}  // namespace selvo
