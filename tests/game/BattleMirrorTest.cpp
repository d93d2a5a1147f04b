// The opponent's half of a battle: the buffer of position reports played back one per
// tick, the gliding sprites, the waiting layer and the opponent's blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/Sprite.h"
#include "game/GameState.h"
#include "game/PlayTuning.h"
#include "tests/game/BattleFixture.h"
#include "tests/game/BattleReports.h"
#include "ui/TiledSprite.h"

namespace selvo {
namespace {

// A tick far above anything the start of a game reaches, so the tests' ticks are fresh.
constexpr int kBase = 1000;
// These lie well away from the 237, 237 and 142 that startConsumer reports, so a sprite that has
// arrived can be told from one that has not moved.
constexpr int kTargetPaddleX = 100;
constexpr int kTargetBallX = 150;
constexpr int kTargetBallY = 300;
constexpr int kFramesPerSecond = 60;

// Each axis may differ by just under 0.01, which absorbs float rounding at the end of a glide.
bool near(const engine::Vec2& a, const engine::Vec2& b) {
  return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Only x comes from the report. The height is the constant kOppPaddleY, whatever "bry" says.
engine::Vec2 paddleTarget() { return {mirrorX(kTargetPaddleX), kOppPaddleY}; }
engine::Vec2 ballTarget() { return {mirrorX(kTargetBallX), mirrorBallY(kTargetBallY)}; }

class BattleMirrorTest : public BattleFixture {
 protected:
  // The other player's side, in play: its ticks run, and nothing of the set-up interferes.
  void SetUp() override {
    launchBattle(false);
    ASSERT_NE(play(), nullptr);
    game().gameState = GAME_ST_PLAY;
  }

  // Delivered while no tick runs, so the test decides when the buffer is played.
  void receiveHeld(const Json::Value& message) {
    // The state is put back afterwards, so the helper leaves the game in whatever state it found
    // it.
    const int state = game().gameState;
    game().gameState = GAME_ST_INIT;
    receive(message);
    game().gameState = state;
  }

  // A tick spans several frames, so this steps one frame at a time until the counter moves. The
  // bound of 60 frames turns a stopped tick into a failed assertion instead of an endless loop.
  void nextTick() {
    const int tick = play()->getTick();
    for (int i = 0; i < kFramesPerSecond && play()->getTick() == tick; ++i) app().frames(1);
    ASSERT_EQ(play()->getTick(), tick + 1);
  }

  // A fatal assertion in nextTick leaves only nextTick, so the loop goes on to the next tick even
  // after a failure.
  void ticks(int n) {
    for (int i = 0; i < n; ++i) nextTick();
  }

  // Ten reports start the consumer; a block report then makes kBase the last applied
  // tick and the next tick drops the rest: started, empty, at kBase.
  void startConsumer() {
    // Ticks 1 to 10 fill the buffer and the next tick plays one of them. The nine left over are
    // all older than kBase, which is why the block report makes them droppable.
    for (int tick = 1; tick <= 10; ++tick) receiveHeld(positionReport(tick, 237, 237, 142));
    nextTick();
    ASSERT_TRUE(play()->isBufferStarted());
    receiveHeld(blockReport(kBase, 0, 0, 0));
    nextTick();
    ASSERT_EQ(play()->getOppMessageCount(), 0u);
    ASSERT_EQ(play()->getLastAppliedTick(), kBase);
  }

  engine::Vec2 paddleAt() const { return play()->getOppBar()->getPosition(); }
  engine::Vec2 ballAt() const { return play()->getOppBall()->getPosition(); }
};

TEST_F(BattleMirrorTest, StartsAtTheTopOfTheScreen) {
  EXPECT_TRUE(near(paddleAt(), {240, 641}));
  EXPECT_TRUE(near(ballAt(), {240, 620}));
  EXPECT_FLOAT_EQ(play()->getOppBar()->getRotation(), 180);
  EXPECT_TRUE(play()->getOppBall()->isVisible());
  // With a bar and a ball already in place, adding a second of either is expected to return false.
  EXPECT_FALSE(play()->addOppBar(0, 0, 1, 1));
  EXPECT_FALSE(play()->addOppBall(0, 0, 1));
}

// Ten buffered reports are the threshold for starting. With nine, even three ticks must neither
// take a report nor move the last applied tick.
TEST_F(BattleMirrorTest, NineReportsWaitAndTheTenthStartsAtTheNextTick) {
  for (int tick = 1; tick <= 9; ++tick)
    receiveHeld(positionReport(tick, kTargetPaddleX, kTargetBallX, kTargetBallY));
  ticks(3);
  EXPECT_EQ(play()->getOppMessageCount(), 9u);
  EXPECT_FALSE(play()->isBufferStarted());
  EXPECT_EQ(play()->getLastAppliedTick(), 0);

  receiveHeld(positionReport(10, kTargetPaddleX, kTargetBallX, kTargetBallY));
  nextTick();
  // The tick that starts the consumer also plays a report: 10 - 1 = 9 remain, and the one played
  // is the oldest, tick 1.
  EXPECT_EQ(play()->getOppMessageCount(), 9u);
  EXPECT_TRUE(play()->isBufferStarted());
  EXPECT_EQ(play()->getLastAppliedTick(), 1);
}

// The glide lasts 0.1 s for each tick between the last applied one and the one now played. From 6
// to 9 that is 3 ticks, so 0.3 s, while a difference of 0 leaves nothing to glide over.
TEST_F(BattleMirrorTest, APositionReportGlidesOverTheTicksThatPassed) {
  struct Case {
    const char* name;
    int lastApplied;  // above kBase
    std::vector<int> buffered;
    int applied;
    float glideSeconds;  // 0: placed at once
  };
  const Case cases[] = {
      {"three ticks newer", 0, {3}, 3, 0.3f},
      {"older ones dropped", 6, {4, 5, 9}, 9, 0.3f},
      {"the same tick", 5, {5}, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework runs SetUp once per test, so it is called again here to give each case a new
    // battle whose consumer has not started.
    SetUp();
    startConsumer();
    // In the second case this raises the last applied tick to kBase + 6, so the reports for 4 and
    // 5 are already old when the tick comes and only 9 is applied.
    if (c.lastApplied > 0) receiveHeld(blockReport(kBase + c.lastApplied, 0, 0, 0));
    for (int tick : c.buffered)
      receiveHeld(positionReport(kBase + tick, kTargetPaddleX, kTargetBallX, kTargetBallY));
    nextTick();
    EXPECT_EQ(play()->getLastAppliedTick(), kBase + c.applied);
    EXPECT_EQ(play()->getOppMessageCount(), 0u);
    if (c.glideSeconds == 0) {
      EXPECT_TRUE(near(paddleAt(), paddleTarget()));
      EXPECT_TRUE(near(ballAt(), ballTarget()));
      continue;
    }
    // 0.3 s at 60 frames is 18 frames. Rounding matters because the float product may fall just
    // under 18. The sprite is looked at after 15 frames and again after 21, which leaves three
    // frames of slack on either side.
    const int frames = static_cast<int>(std::lround(c.glideSeconds * kFramesPerSecond));
    // Other reports' ticks keep coming meanwhile; none is buffered, so nothing else moves.
    app().frames(frames - 3);
    EXPECT_FALSE(near(paddleAt(), paddleTarget())) << "arrived early";
    app().frames(6);
    EXPECT_TRUE(near(paddleAt(), paddleTarget())) << "still moving";
    EXPECT_TRUE(near(ballAt(), ballTarget()));
  }
}

// Both sprites get the same three-tick gap. The ball ignores it because the report has no "blmv",
// while the paddle still needs its 0.3 s and so cannot have arrived after one tick.
TEST_F(BattleMirrorTest, ABallNotInFlightIsPlacedAtOnceWhileThePaddleGlides) {
  startConsumer();
  receiveHeld(positionReport(kBase + 3, kTargetPaddleX, kTargetBallX, kTargetBallY,
                             /*ballMoving=*/false));
  nextTick();
  EXPECT_TRUE(near(ballAt(), ballTarget()));
  EXPECT_FALSE(near(paddleAt(), paddleTarget()));
}

TEST_F(BattleMirrorTest, ALostBallIsHiddenUntilTheNextReport) {
  startConsumer();
  receiveHeld(positionReport(kBase + 1, kTargetPaddleX, kTargetBallX, kTargetBallY,
                             /*ballMoving=*/false, /*ballLost=*/true));
  nextTick();
  EXPECT_FALSE(play()->getOppBall()->isVisible());
  // This report carries no "bldi", and that alone must bring the ball back.
  receiveHeld(positionReport(kBase + 2, kTargetPaddleX, kTargetBallX, kTargetBallY));
  nextTick();
  EXPECT_TRUE(play()->getOppBall()->isVisible());
}

TEST_F(BattleMirrorTest, TheWaitingLayerShowsAfterElevenEmptyTicks) {
  startConsumer();
  // startConsumer leaves the buffer empty, so each of these ticks finds nothing to play. The tenth
  // must not show the layer yet, the eleventh must.
  ticks(10);
  EXPECT_FALSE(play()->getWaitingLayer()->isVisible());
  nextTick();
  EXPECT_TRUE(play()->getWaitingLayer()->isVisible());
  // In a long silence it is hidden for a moment every 10 s, and shown again at once.
  int hiddenFrames = 0;
  // Eleven seconds are enough to take in one of the ten-second moments. At least one hidden frame
  // proves that it happened, and at most six keeps it within a tenth of a second.
  for (int i = 0; i < 11 * kFramesPerSecond; ++i) {
    app().frames(1);
    if (!play()->getWaitingLayer()->isVisible()) ++hiddenFrames;
  }
  EXPECT_GE(hiddenFrames, 1);
  EXPECT_LE(hiddenFrames, 6);
  EXPECT_TRUE(play()->getWaitingLayer()->isVisible());

  // Silence does not advance the last applied tick, so kBase + 1 still counts as newer and is
  // played.
  receiveHeld(positionReport(kBase + 1, kTargetPaddleX, kTargetBallX, kTargetBallY));
  nextTick();
  EXPECT_FALSE(play()->getWaitingLayer()->isVisible());
  EXPECT_EQ(play()->getLastAppliedTick(), kBase + 1);
}

TEST_F(BattleMirrorTest, NothingIsPlayedOutsidePlay) {
  // Twelve reports are more than the ten needed to start, so only the game state can be holding
  // the buffer back.
  for (int tick = 1; tick <= 12; ++tick) receiveHeld(positionReport(tick, 237, 237, 142));
  game().gameState = GAME_ST_START_WAIT;
  app().advance(1);
  EXPECT_EQ(play()->getTick(), 0);
  EXPECT_EQ(play()->getOppMessageCount(), 12u);
}

TEST_F(BattleMirrorTest, EachTickSendsOnePositionReport) {
  clearSent();
  ticks(3);
  const std::vector<SentMessage> reports = sentNamed("msg_main_trunend");
  ASSERT_EQ(reports.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const Json::Value& report = reports[static_cast<std::size_t>(i)].message;
    EXPECT_FALSE(reports[static_cast<std::size_t>(i)].reliable);
    // The defaults differ from the expected values, so a missing key fails the check just as a
    // wrong value does.
    EXPECT_EQ(json::getInt(report, "ki", -1), 1);
    EXPECT_EQ(json::getInt(report, "ti", -1), i + 1);
    EXPECT_EQ(json::getInt(report, "blmv", 0), 1);
    // A cell column belongs to block reports only, so a position report must not have the key at
    // all.
    EXPECT_FALSE(report.isMember("x"));
  }
}

TEST_F(BattleMirrorTest, ChangingAnOpponentBlock) {
  ASSERT_TRUE(play()->addOppBlockBox(1, 3, 4, 4, kBlockHalfWidth, kBlockHalfHeight));
  ASSERT_TRUE(play()->addOppBlockBox(0, 1, 6, 6, kBlockHalfWidth, kBlockHalfHeight));
  // This is a reference to the live list, so the size checks below see each change without
  // fetching it again. Blocks are appended, which puts the grey one first and the fixed one last.
  const auto& blocks = play()->getOppBlocks();
  engine::Sprite* grey = blocks.front();
  engine::Sprite* fixed = blocks.back();

  play()->changeOppBlockBox(5, 5, 0);
  EXPECT_EQ(blocks.size(), 2u) << "an empty cell changes nothing";

  play()->changeOppBlockBox(6, 6, 0);
  EXPECT_EQ(blocks.size(), 2u) << "a fixed block stays";
  EXPECT_EQ(fixed->getNumberOfRunningActions(), 1u) << "and replays its hit";

  play()->changeOppBlockBox(4, 4, 1);
  // The tile shows the hits taken: 3 hit points at the start less 1 left gives tile 2. At 0 hit
  // points the block is removed, and grey must not be used after that.
  EXPECT_EQ(static_cast<TiledSprite*>(grey)->getTileIndex(), 2);
  play()->changeOppBlockBox(4, 4, 0);
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks.front(), fixed);

  play()->removeAllOppBlockBox();
  EXPECT_TRUE(blocks.empty());
}

TEST_F(BattleMirrorTest, OpponentBlocksOffTheGridAreRefused) {
  struct Case {
    int column, row, hitPoints;
  };
  // The first four lie one step outside the grid, which has columns 0 to 10 and rows 0 to 25. The
  // last is a valid cell refused for its negative hit points.
  const Case refused[] = {{11, 0, 1}, {-1, 0, 1}, {0, 26, 1}, {0, -1, 1}, {0, 0, -1}};
  for (const Case& c : refused)
    EXPECT_FALSE(
        play()->addOppBlockBox(2, c.hitPoints, c.column, c.row, kBlockHalfWidth, kBlockHalfHeight))
        << c.column << "," << c.row << " hp " << c.hitPoints;
  EXPECT_TRUE(play()->getOppBlocks().empty());
}

}  // namespace
}  // namespace selvo
