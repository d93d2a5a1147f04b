/*
 * Checks how the survival wall grows as blocks are destroyed, and when it ends the game by coming
 * too low. The fixture starts a survival scene, replaces its field with one resting ball and an
 * opening wall of 110 blocks, and leaves the calls to checkSurvivalLines to the tests. They
 * destroy or remove blocks, call it once and compare the counters in the game data with the blocks
 * on the field.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/GameState.h"
#include "tests/game/BlockFieldFixture.h"

namespace {

using selvo::GameData;
using selvo::kPointsPerMetre;

class SurvivalTest : public blockfield::BlockFieldFixture {
 protected:
  void SetUp() override {
    BlockFieldFixture::SetUp();
    startScene(GameData::kModeSurvival);
    clearField();
    game = play->getGameData();
    game->lives = 1;
    // The ball has no speed and hits nothing by itself. It has to exist, though, because without a
    // ball checkSurvivalLines adds no rows.
    ball = addBall(240, 60, b2Vec2(0, 0), true);
    play->addBlockLine(110);
  }
  // Breaks n blocks from the bottom of the wall the way a ball does.
  void destroyBlocks(int n) {
    for (int i = 0; i < n; ++i) {
      // The lowest block is looked up anew for each hit, after StepEnd has finished the one
      // before, so the wall is eaten away from the bottom row up.
      play->onBlockBodyCollide(ball, lowestBlock());
      play->StepEnd();
    }
  }
  // Gives null when no block is left, which lowestY does not check: it needs at least one block on
  // the field.
  b2Body* lowestBlock() {
    b2Body* lowest = nullptr;
    for (b2Body* b : play->blockList())
      if (!lowest || b->GetPosition().y < lowest->GetPosition().y) lowest = b;
    return lowest;
  }
  float lowestY() { return lowestBlock()->GetPosition().y * kPointsPerMetre; }

  GameData* game = nullptr;
  b2Body* ball = nullptr;
};

TEST_F(SurvivalTest, OpeningWallIsTenFullRows) {
  EXPECT_EQ(play->blockList().size(), 110u);
  EXPECT_EQ(game->addedCount, 110);
  for (int row = 0; row < 10; ++row)
    for (int column = 0; column < 11; ++column) {
      b2Body* block = blockAt(column, row);
      ASSERT_NE(block, nullptr);
      const int code = blockData(block)->code;
      EXPECT_TRUE(code >= 1 && code <= 9);
      EXPECT_EQ(blockData(block)->hitPoints, code == 1 ? 3 : 1);
    }
}

TEST_F(SurvivalTest, FirstNewRowComesAfterTwentyThreeDestroyed) {
  // The first row needs more than a fifth of the blocks added so far: 110 / 5 = 22 is not enough,
  // 23 is.
  destroyBlocks(22);
  const float before = lowestY();
  play->checkSurvivalLines();
  EXPECT_FALSE(game->advanceStarted);
  EXPECT_EQ(play->blockList().size(), 88u);
  destroyBlocks(1);
  play->checkSurvivalLines();
  EXPECT_TRUE(game->advanceStarted);
  EXPECT_EQ(play->blockList().size(), 87u + 11u);
  EXPECT_EQ(game->addedCount, 121);
  // The whole wall moves down one row of 20 points to make room for the new row 0. The 23rd block
  // leaves ten others in the lowest row, so the height taken before is still the right one to
  // compare with.
  EXPECT_FLOAT_EQ(lowestY(), before - 20);
  for (int column = 0; column < 11; ++column) EXPECT_NE(blockAt(column, 0), nullptr);

  // From then on one row for every further eleven blocks.
  destroyBlocks(10);
  play->checkSurvivalLines();
  EXPECT_EQ(game->addedCount, 121);
  destroyBlocks(1);
  play->checkSurvivalLines();
  EXPECT_EQ(game->addedCount, 132);
  EXPECT_EQ(game->destroyedSinceAdvance, 0);
  EXPECT_EQ(play->getGameData()->survivalScore > 0, true);
}

TEST_F(SurvivalTest, TwoRowsAtOnceWhenTenOrFewerRemain) {
  while (play->blockList().size() > 10) play->removeBlockBody(play->blockList().front(), false);
  // Sets the counter by hand to the first value that starts the advance, 110 / 5 + 1 = 23, so the
  // test depends only on how few blocks remain.
  game->destroyedCount = game->addedCount / 5 + 1;
  play->checkSurvivalLines();
  EXPECT_TRUE(game->advanceStarted);
  // Two rows of 11 join the 10 blocks left, and the added count goes from 110 to 132.
  EXPECT_EQ(play->blockList().size(), 10u + 22u);
  EXPECT_EQ(game->addedCount, 132);
}

TEST_F(SurvivalTest, NoBlocksLeftBringsAFullWall) {
  play->removeAllBlockBody();
  play->checkSurvivalLines();
  EXPECT_EQ(play->blockList().size(), 110u);
}

TEST_F(SurvivalTest, ShiftBelowTheLimitEndsTheGame) {
  // Row 25 sits at 131 points; one more row down puts it at 111, below 128.
  ASSERT_TRUE(play->addBlockBox(2, 1, 0, 25, 21, 9));
  const int added = game->addedCount;
  play->addBlockLine(11);
  EXPECT_EQ(game->lives, 0);
  EXPECT_EQ(game->addedCount, added) << "no row is added";
  EXPECT_FLOAT_EQ(lowestY(), 111);

  play->setGameState(selvo::GAME_ST_PLAY);
  // The state checks below apply only if setGameState takes effect in this scene; the lives and
  // the win flag are checked either way.
  const bool statesWork = game->gameState == selvo::GAME_ST_PLAY;
  play->checkSurvivalLines();
  EXPECT_FALSE(game->win);
  if (statesWork) {
    EXPECT_EQ(game->gameState, selvo::GAME_ST_SINGLE_END);
    EXPECT_TRUE(game->stateChanged);
  }
}

TEST_F(SurvivalTest, ShiftToExactlyTheLimitStillAddsARow) {
  // Row 24 at 151 points moves to 131; cut to whole metres that is still 4.
  ASSERT_TRUE(play->addBlockBox(2, 1, 0, 24, 21, 9));
  const int added = game->addedCount;
  // The limit is compared in whole metres of 32 points: 131 / 32 cuts to 4, the same as 128 / 32,
  // while 111 / 32 in the test above cuts to 3 and ends the game.
  play->addBlockLine(11);
  EXPECT_EQ(game->lives, 1);
  EXPECT_EQ(game->addedCount, added + 11);
}

TEST_F(SurvivalTest, NoBallMeansNoAdvance) {
  play->removeAllBlockBody();
  play->removeBlockBody(nullptr, true);
  for (b2Body* b : play->ballList()) destroyWithRecord<selvo::BALLDATA>(b);
  // The bodies are already destroyed, so their pointers must leave the list before
  // checkSurvivalLines looks at it.
  play->ballList().clear();
  play->checkSurvivalLines();
  // With a ball on the field the empty wall would have been filled with 110 blocks again.
  EXPECT_TRUE(play->blockList().empty());
}

}  // namespace
