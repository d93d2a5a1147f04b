/*
 * Checks how blocks get onto the play field, what body, sprite and record they receive, and how
 * they take hits and leave. Every test starts from a stage-mode scene that SetUp has emptied, so
 * list sizes and counters begin at zero. Blocks are made by cell with addBlockBox and found again
 * through blockAt or at the end of a list. Hits come from calling the collide handlers directly,
 * without a world step. The handlers change hit points and counts at once, while StepEnd takes
 * destroyed blocks off the field, so it has to run before the lists are checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Animation.h"
#include "tests/game/BlockFieldFixture.h"

namespace {

using selvo::BLOCKDATA;
using selvo::GameData;
using selvo::kPointsPerMetre;

class BlocksTest : public blockfield::BlockFieldFixture {
 protected:
  void SetUp() override {
    BlockFieldFixture::SetUp();
    startScene(GameData::kModeStage);
    // clearField works through play, so it can only run once startScene has made the scene.
    clearField();
  }
};

TEST_F(BlocksTest, GridPlacesCentresAndKeepsColumnTenInsideTheRightWall) {
  ASSERT_TRUE(play->addBlockBox(2, 1, 10, 0, 21, 9));
  b2Body* block = blockAt(10, 0);
  ASSERT_NE(block, nullptr);
  // Columns are 43 points apart from x = 24, so column 10 is at 24 + 43 * 10 = 454. Row 0 is at
  // 631. With half sizes of 21 and 9 the edges lie at 475 and 640.
  EXPECT_FLOAT_EQ(block->GetPosition().x * kPointsPerMetre, 454);
  EXPECT_FLOAT_EQ(block->GetPosition().y * kPointsPerMetre, 631);
  const b2AABB& box = block->GetFixtureList()->GetAABB(0);
  // Box2D adds its skin radius around every polygon.
  EXPECT_NEAR(box.upperBound.x * kPointsPerMetre, 475, 0.5);
  EXPECT_NEAR(box.upperBound.y * kPointsPerMetre, 640, 0.5);
  // The record's x is a centre, so adding half the width must give the same right edge as the body
  // has.
  EXPECT_EQ(blockData(block)->x + blockData(block)->width / 2, 475);
  EXPECT_EQ(play->spriteOf(block)->getPosition().x, 454);
}

TEST_F(BlocksTest, CellsOutsideTheFieldAreRefusedButStillCounted) {
  struct Cell {
    int column, row;
    bool made;
  };
  // The accepted cells are opposite corners of the grid, columns 0 to 10 and rows 0 to 31. Each
  // refused cell is one step past an edge.
  const std::vector<Cell> cells = {{0, 0, true},   {10, 31, true}, {11, 0, false},
                                   {-1, 0, false}, {0, -1, false}, {0, 32, false}};
  for (const Cell& c : cells) {
    SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
    EXPECT_EQ(play->addBlockBox(3, 1, c.column, c.row, 21, 9), c.made);
    EXPECT_EQ(blockAt(c.column, c.row) != nullptr, c.made);
  }
  EXPECT_EQ(play->blockList().size(), 2u);
  // All six attempts count although only two made a block, and each adds 100 for its one hit
  // point.
  EXPECT_EQ(play->getGameData()->addedCount, 6);
  EXPECT_EQ(play->getGameData()->totalBlockValue, 600);
}

TEST_F(BlocksTest, BallInACellPreventsTheBlockAndOverlapsAreRefused) {
  // This is the centre of column 3, row 5: x = 24 + 129 = 153 and y = 631 - 100 = 531. The ball
  // reaches to x = 162, and the block in column 4 starts at 196 - 21 = 175, so that cell is free.
  addBall(24 + 43 * 3, 631 - 20 * 5, b2Vec2(0, 0));
  play->getWorld()->Step(1.0f / 60, 8, 3);  // the ball's bounds are set by a step
  EXPECT_FALSE(play->addBlockBox(2, 1, 3, 5, 21, 9));
  EXPECT_EQ(blockAt(3, 5), nullptr);
  EXPECT_TRUE(play->addBlockBox(2, 1, 4, 5, 21, 9)) << "the next cell is free";
  EXPECT_FALSE(play->addBlockBox(7, 1, 4, 5, 21, 9)) << "the same cell twice";
  EXPECT_FALSE(play->addBlockBox(0, 1, 4, 5, 21, 9)) << "nor a fixed block on it";
  EXPECT_EQ(play->blockList().size(), 1u);
  EXPECT_TRUE(play->fixedBlockList().empty());
  // The three attempts at breakable blocks count, refused or not. The fixed one does not.
  EXPECT_EQ(play->getGameData()->addedCount, 3);
}

TEST_F(BlocksTest, CodesGiveTheirKindRecordAndFrames) {
  struct CodeCase {
    int code, hitPoints;
    bool fixed;
    int frames;  // of a tiled sprite; -1 for a plain sprite
  };
  // Code 1 has three frames for its three states of damage. Code 12 has four hit points but a
  // single frame, so the frame count does not follow from the hit points.
  const std::vector<CodeCase> cases = {{0, 1, true, -1}, {1, 3, false, 3}, {2, 1, false, 1},
                                       {5, 1, false, 1}, {9, 1, false, 1}, {12, 4, false, 1}};
  int column = 0;
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(c.code);
    ASSERT_TRUE(play->addBlockBox(c.code, c.hitPoints, column, 2, 21, 9));
    auto& list = c.fixed ? play->fixedBlockList() : play->blockList();
    b2Body* body = list.back();
    const BLOCKDATA* record = blockData(body);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, c.fixed ? selvo::kBlockFixed : selvo::kBlockBreakable);
    EXPECT_EQ(record->code, c.code);
    EXPECT_EQ(record->hitPoints, c.hitPoints);
    EXPECT_EQ(record->initialHitPoints, c.hitPoints);
    // A new breakable block holds 100 whatever its hit points. The final score is worked out when
    // it is destroyed.
    EXPECT_EQ(record->score, c.fixed ? 0 : 100);
    EXPECT_EQ(record->column, column);
    EXPECT_EQ(record->row, 2);
    EXPECT_EQ(record->alive, 1);
    const b2Filter filter = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, c.fixed ? 0x1000 : 0x0004);
    // The fixed block's mask contains both bits of the breakable block's mask and two more, so it
    // can meet more kinds of body.
    EXPECT_EQ(filter.maskBits, c.fixed ? 0x003A : 0x0028);
    EXPECT_EQ(body->GetType(), b2_staticBody);
    EXPECT_FLOAT_EQ(body->GetFixtureList()->GetRestitution(), 0.98f);
    auto* tiled = dynamic_cast<TiledSprite*>(play->spriteOf(body));
    EXPECT_EQ(tiled ? tiled->getCount() : -1, c.frames);
    if (c.fixed) {
      ASSERT_NE(record->animation, nullptr);
      EXPECT_EQ(record->animation->getFrames().size(), 5u);
      EXPECT_FLOAT_EQ(record->animation->getDelayPerUnit(), 0.07f);
      EXPECT_TRUE(record->animation->getRestoreOriginalFrame());
    } else {
      EXPECT_EQ(record->animation, nullptr);
    }
    ++column;
  }
  // Six blocks were made, but the fixed one is left out of both totals. The others have 3, 1, 1, 1
  // and 4 hit points at 100 each, 1000 in all.
  EXPECT_EQ(play->getGameData()->addedCount, 5);
  EXPECT_EQ(play->getGameData()->totalBlockValue, 300 + 100 * 3 + 400);
}

TEST_F(BlocksTest, GreyBlockCracksTwiceAndBreaksOnTheThirdHit) {
  ASSERT_TRUE(play->addBlockBox(1, 3, 5, 3, 21, 9));
  b2Body* block = blockAt(5, 3);
  b2Body* ball = addBall(240, 300, b2Vec2(0, 10));
  for (int hit = 1; hit <= 2; ++hit) {
    play->onBlockBodyCollide(ball, block);
    play->StepEnd();
    ASSERT_TRUE(contains(play->blockList(), block));
    // The tile index equals the hits taken, so it rises from 1 to 2 while the hit points fall from
    // 2 to 1.
    EXPECT_EQ(tileOf(block), hit);
    EXPECT_EQ(blockData(block)->hitPoints, 3 - hit);
  }
  play->onBlockBodyCollide(ball, block);
  // The count goes up in the handler itself, before StepEnd has taken the block off the field.
  EXPECT_EQ(play->getGameData()->destroyedCount, 1);
  play->StepEnd();
  EXPECT_TRUE(play->blockList().empty());
  EXPECT_EQ(play->getGameData()->stageScore, 300);
}

TEST_F(BlocksTest, RemovingAllBlocksGivesNoScore) {
  play->loadStageData(0);
  play->removeAllBlockBody();
  play->removeAllFixedBlockBody();
  EXPECT_TRUE(play->blockList().empty());
  EXPECT_TRUE(play->fixedBlockList().empty());
  EXPECT_EQ(play->getGameData()->stageScore, 0);
  // Bodies are counted in the world and not in the lists, so one that was dropped from its list
  // without being destroyed would show up here.
  int bodies = 0;
  for (b2Body* b = play->getWorld()->GetBodyList(); b; b = b->GetNext()) ++bodies;
  EXPECT_EQ(bodies, 2 + (play->getPaddleBody() ? 1 : 0)) << "only the walls and the paddle";
}

TEST_F(BlocksTest, FixedBlockPlaysItsAnimationWhenHit) {
  ASSERT_TRUE(play->addBlockBox(0, 1, 2, 2, 21, 9));
  b2Body* fixed = play->fixedBlockList().back();
  b2Body* ball = addBall(240, 300, b2Vec2(1, 10));
  play->onFixedBlockBodyCollide(ball, fixed);
  engine::Node* sprite = play->spriteOf(fixed);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
  // A hit never wears a fixed block down: its hit points stay at 1.
  EXPECT_EQ(blockData(fixed)->hitPoints, 1);
  play->onFixedBlockBodyCollide(ball, fixed);
  EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u) << "a new hit restarts the animation";
}

}  // namespace
