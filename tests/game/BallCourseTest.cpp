// The rules that keep the ball's course in play: every case starts from a state the old
// rules left a ball stuck in (sideways, inside a block, under the survival wall, bounced
// while the paddle changed size, facing a row made during fire, short of a wall after a
// swipe), and the loop detector and the anti-stall on their own starting states. A
// battle's ball keeps the same course as any other; only the anti-stall is the stage's.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/PlayTuning.h"
#include "tests/game/ContactFixture.h"
#include "ui/ClickEvent.h"

namespace {

using selvo::BALLDATA;
using selvo::GameData;
using selvo::kMetresPerPoint;
using selvo::kPointsPerMetre;
using selvo::PlayScene;

constexpr float kSpeed = selvo::kDefaultBallSpeed;

b2Vec2 unit(b2Vec2 v) {
  v.Normalize();
  return v;
}

// Box2D works in metres, while the coordinates in these tests are points.
b2Vec2 pointsOf(const b2Body* body) { return kPointsPerMetre * body->GetPosition(); }

// Base for tests that place a ball by hand, apply a rule or a step and look at the outcome.
// start() must come first in a case: it gives an empty field, and a repeated call replaces the
// scene, so bodies from the case before must not be used again.
class BallCourseTest : public blockfield::ContactFixture {
 protected:
  // A fresh scene of the mode, its field emptied; a case of a table may start again.
  void start(int mode) {
    if (!play) {
      startScene(mode);
    } else {
      play->removeFromParentAndCleanup(true);
      // The mode is static and set before create(), so that the new scene is built under it. A
      // failed ASSERT below only leaves start(), not the test that called it.
      PlayScene::m_gamemode = mode;
      play = blockfield::TestPlayScene::create();
      ASSERT_NE(play, nullptr);
      scene->addChild(play);
    }
    clearField();
  }
  static BALLDATA* recordOf(b2Body* ball) { return PlayScene::recordOf<BALLDATA>(ball); }
  // How far the ball reaches into the block of a cell, points (0 when apart).
  static float depthInCell(const b2Body* ball, int column, int row) {
    const b2Vec2 c = pointsOf(ball);
    // dx and dy are signed distances from the block's edges, negative within its extent. Beyond a
    // corner the gap is the diagonal; otherwise the larger of the two counts. For a ball straight
    // below the block dx is negative, so the gap is dy; for a ball in the middle both are
    // negative, so the depth comes out greater than the radius.
    const float dx = std::fabs(c.x - selvo::cellX(column)) - selvo::kBlockHalfWidth;
    const float dy = std::fabs(c.y - selvo::cellY(row)) - selvo::kBlockHalfHeight;
    const float gap = dx > 0 && dy > 0 ? std::hypot(dx, dy) : std::fmax(dx, dy);
    return std::fmax(0.0f, selvo::kBallRadius - gap);
  }
};

TEST_F(BallCourseTest, AfterAStepNoFlyingBallIsFlatOffTheSpeedBoundsOrInsideABlock) {
  enum Block { kNone, kBreakable, kFixed };
  struct Case {
    const char* name;
    b2Vec2 at;  // points
    b2Vec2 velocity;
    Block block;  // in cell (5, 4), centre (239, 551)
    float speedAfter;
  };
  const std::vector<Case> cases = {
      {"sideways to the right", {240, 300}, {kSpeed, 0}, kNone, kSpeed},
      {"sideways to the left", {240, 300}, {-kSpeed, 0}, kNone, kSpeed},
      {"almost sideways", {240, 300}, {kSpeed, 0.1f}, kNone, kSpeed},
      {"under the floor", {240, 300}, {3, 4}, kNone, kSpeed},
      {"over the cap", {240, 300}, {30, 40}, kNone, kSpeed},
      {"at an ordinary slow-ball speed", {240, 300}, {6, 8}, kNone, 10},
      {"4 points inside a block from below",
       {239, 537},
       {0.6f * kSpeed, 0.8f * kSpeed},
       kBreakable,
       kSpeed},
      {"in the middle of a fixed block",
       {245, 551},
       {0.6f * kSpeed, 0.8f * kSpeed},
       kFixed,
       kSpeed},
  };
  for (int mode : {GameData::kModeStage, GameData::kModeSurvival, GameData::kModeBattle}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " in mode " + std::to_string(mode));
      start(mode);
      if (c.block != kNone) {
        ASSERT_TRUE(play->addBlockBox(c.block == kFixed ? 0 : 2, 1, 5, 4, 21, 9));
      }
      b2Body* ball = addBall(c.at.x, c.at.y, c.velocity);
      // Called without a world step, so a change of place or speed is this rule's own. {3, 4} has
      // speed 5 and is raised to kSpeed, {30, 40} has 50 and is lowered to it, and {6, 8} with 10
      // lies between the bounds and stays.
      play->keepBallsInPlay();
      const b2Vec2 v = ball->GetLinearVelocity();
      EXPECT_NEAR(v.Length(), c.speedAfter, 1e-3);
      EXPECT_GE(std::fabs(v.y) / v.Length(), selvo::kMinVerticalShare - 1e-5f);
      if (c.velocity.y == 0) {
        EXPECT_LT(v.y, 0) << "a ball with no vertical speed goes down";
      }
      // Steep enough courses may only change in length. For {3, 4} the vertical share is 4 / 5 =
      // 0.8, well over 0.1; the flat cases are left out because their direction has to change.
      if (std::fabs(c.velocity.y) >= 0.1f * c.velocity.Length()) {
        EXPECT_NEAR(b2Dot(unit(v), unit(c.velocity)), 1, 1e-5) << "the direction is kept";
      }
      EXPECT_LE(depthInCell(ball, 5, 4), selvo::kInsideBlockPoints);
    }
  }
}

TEST_F(BallCourseTest, FireEndingWithABallInsideABlockBurnsThatBlockOnly) {
  struct Case {
    const char* name;
    float belowCentre;  // the ball's centre under the block's, points
    bool burns;
  };
  for (const Case& c : std::vector<Case>{{"in the middle", 0, true},
                                         {"half out of its underside", 14, true},
                                         {"just touching its underside", 17.5f, false},
                                         {"well below it", 60, false}}) {
    SCOPED_TRACE(c.name);
    start(GameData::kModeStage);
    ASSERT_TRUE(play->addBlockBox(1, 3, 5, 4, 21, 9));
    b2Body* ball =
        addBall(selvo::cellX(5), selvo::cellY(4) - c.belowCentre, b2Vec2(0, kSpeed), true);
    play->setBallFire(true);
    play->StepEnd();
    // Under fire the block is a sensor: Box2D reports the contact but does not push the ball out,
    // which is how a ball can be inside when the fire ends.
    ASSERT_TRUE(fixture(play->blockList().front())->IsSensor());
    play->setBallFire(false);
    play->StepEnd();
    // A block turning solid around a ball would trap it, so that block is destroyed and counted.
    // At 14 points below the centre the ball still reaches in; at 17.5 it barely touches, and the
    // block simply turns solid again.
    EXPECT_EQ(play->blockList().empty(), c.burns);
    EXPECT_EQ(play->getGameData()->destroyedCount, c.burns ? 1 : 0);
    if (!c.burns) {
      EXPECT_FALSE(fixture(play->blockList().front())->IsSensor());
    }
    EXPECT_TRUE(contains(play->ballList(), ball));
  }
}

TEST_F(BallCourseTest, SurvivalWallComingDownOntoABallTakesItDownWithTheWall) {
  struct Case {
    const char* name;
    float gapUnderWall;  // between the ball and the wall's underside, points
    bool flying;
    float movedDown;
  };
  // The wall of 110 blocks has its lowest row at y = 451; a new row moves it 20 down.
  const float underside = selvo::cellY(9) - selvo::kBlockHalfHeight;
  // The wall moves 20 down, so a gap of 2 or 0 closes and the ball moves the same 20, while a gap
  // of 21 leaves 1 point free and the ball stays.
  for (const Case& c : std::vector<Case>{{"just under the wall", 2, true, 20},
                                         {"touching the wall", 0, true, 20},
                                         {"a row's height under it", 21, true, 0},
                                         {"far below", 200, true, 0}}) {
    SCOPED_TRACE(c.name);
    start(GameData::kModeSurvival);
    // A row has eleven columns, so 110 blocks fill rows 0 to 9; the 11 added later are one more
    // row.
    play->addBlockLine(110);
    const float y = underside - selvo::kBallRadius - c.gapUnderWall;
    b2Body* ball = addBall(selvo::cellX(5), y, b2Vec2(3, -12));
    recordOf(ball)->state = c.flying ? selvo::kBallMoving : selvo::kBallHeld;
    play->addBlockLine(11);
    EXPECT_NEAR(pointsOf(ball).y, y - c.movedDown, 1e-3);
    // Looks at the cells as they are after the move, and at the whole wall, so a ball pushed out
    // of one block into another would show.
    for (b2Body* block : play->blockList()) {
      const selvo::BLOCKDATA* record = blockData(block);
      ASSERT_NE(record, nullptr);
      EXPECT_LE(depthInCell(ball, record->column, record->row), selvo::kInsideBlockPoints)
          << record->column << "," << record->row;
    }
  }
}

TEST_F(BallCourseTest, PaddleSizeCaughtDuringABounceKeepsThatBouncesRules) {
  struct Case {
    selvo::PADDLEDATA_SIZE size;
    float offset;  // the ball's x from the paddle's centre, points
  };
  for (const Case& c : std::vector<Case>{{selvo::PADDLEDATA_SIZE_BIG, 20},
                                         {selvo::PADDLEDATA_SIZE_SMALL, -30},
                                         {selvo::PADDLEDATA_SIZE_BIG, 0}}) {
    SCOPED_TRACE(std::to_string(c.size) + " at " + std::to_string(c.offset));
    start(GameData::kModeStage);
    b2Body* paddle = play->getPaddleBody();
    ASSERT_NE(paddle, nullptr);
    const b2Vec2 p = pointsOf(paddle);
    // Slightly into the paddle's top, coming down slower than the floor.
    b2Body* ball = addBall(p.x + c.offset, p.y + selvo::kPaddleHalfHeight + 8.5f, b2Vec2(2, -9));
    // One step starts the contact with the paddle at its normal size; the ball still overlaps the
    // top afterwards, so the size changes in mid-bounce.
    play->getWorld()->Step(selvo::kStepSeconds, 32, 16);
    // Measured after the step, as the ball has moved a little sideways, and in half widths of the
    // normal paddle, since the bounce began on that one whatever the new size.
    const float d = (pointsOf(ball).x - p.x) / selvo::kNormalPaddleShape.halfWidth;
    bool touching = false;
    // Box2D also lists contacts whose bounding boxes merely overlap, hence the IsTouching() check.
    for (b2ContactEdge* e = ball->GetContactList(); e; e = e->next)
      touching = touching || (e->other == paddle && e->contact->IsTouching());
    ASSERT_TRUE(touching) << "the bounce is still going on";
    play->setPaddleSize(c.size);
    // At the centre d is about 0 and the ball leaves along (0.1, 1), almost straight up; at d =
    // -0.5 it would leave along (-0.35, 0.65), to the left. It came in at about 9.2 and has to
    // leave at kSpeed.
    const b2Vec2 steered = unit(b2Vec2(0.9f * d + 0.1f, 1 - 0.7f * std::fabs(d)));
    const b2Vec2 v = ball->GetLinearVelocity();
    EXPECT_NEAR(v.Length(), kSpeed, 1e-3) << "the bounce's speed rule";
    EXPECT_NEAR(b2Dot(unit(v), steered), 1, 1e-4) << "the bounce's steering";
  }
}

TEST_F(BallCourseTest, RowsAddedWhileFireBurnsAreOpenToTheFireBall) {
  for (bool fire : {true, false}) {
    SCOPED_TRACE(fire ? "fire on" : "fire off");
    start(GameData::kModeSurvival);
    b2Body* ball = addBall(240, 100, b2Vec2(0.6f * kSpeed, 0.8f * kSpeed), fire);
    play->addBlockLine(110);
    play->setBallFire(fire);
    play->StepEnd();
    // Added after the fire was set; it enters at row 0, so blockAt(5, 0) is one of the new blocks
    // and not one that was there when the fire was lit.
    play->addBlockLine(11);
    b2Body* newBlock = blockAt(5, 0);
    ASSERT_NE(newBlock, nullptr);
    EXPECT_EQ(fixture(newBlock)->IsSensor(), fire);
    beginContact(ball, newBlock);
    EXPECT_EQ(blockData(newBlock)->hitPoints == 0, fire) << "fire breaks it at the first touch";
    EXPECT_NEAR(ball->GetLinearVelocity().Length(), kSpeed, 1e-3);
  }
}

TEST_F(BallCourseTest, OneEventSwipeBeyondTheReachEndsAtTheWall) {
  struct Case {
    selvo::PADDLEDATA_SIZE size;
    float to;
    float paddleX;
  };
  // The reach depends on the size and is even about x = 240: 56 to 424 for the normal paddle, 70
  // to 410 for the big one and 38 to 442 for the small one. A target beyond it gives the nearest
  // end; 300 is inside and is reached exactly.
  const std::vector<Case> cases = {
      {selvo::PADDLEDATA_SIZE_NORMAL, 470, 424}, {selvo::PADDLEDATA_SIZE_NORMAL, 5, 56},
      {selvo::PADDLEDATA_SIZE_BIG, 470, 410},    {selvo::PADDLEDATA_SIZE_BIG, -100, 70},
      {selvo::PADDLEDATA_SIZE_SMALL, 479, 442},  {selvo::PADDLEDATA_SIZE_SMALL, 10, 38},
      {selvo::PADDLEDATA_SIZE_NORMAL, 300, 300},
  };
  start(GameData::kModeStage);
  play->getGameData()->gameState = selvo::GAME_ST_PLAY;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size) + " to " + std::to_string(c.to));
    play->setPaddleSize(c.size);
    play->movePaddlePos(CLICK_EVENT_BEGAN, 240, 130);
    play->movePaddlePos(CLICK_EVENT_MOVED, c.to, 130);
    EXPECT_FLOAT_EQ(pointsOf(play->getPaddleBody()).x, c.paddleX);
    // Brings the paddle back to the middle, so that the next check does not pass merely because it
    // already stood at the end.
    play->movePaddlePos(CLICK_EVENT_BEGAN, 240, 130);
    play->movePaddlePos(CLICK_EVENT_BEGAN, c.to, 130);
    EXPECT_FLOAT_EQ(pointsOf(play->getPaddleBody()).x, c.paddleX) << "a touch that begins there";
  }
}

// A ball leaving the left wall at (12.5, 300) up and to the right, a block at (239, 551).
class LoopTest : public BallCourseTest {
 protected:
  void SetUp() override {
    BallCourseTest::SetUp();
    startField(GameData::kModeStage);
  }
  void startField(int mode) {
    start(mode);
    ASSERT_TRUE(play->addBlockBox(2, 1, 5, 4, 21, 9));
    // A fixed block over the ball's way out, so that its plain course misses the block.
    ASSERT_TRUE(play->addBlockBox(0, 1, 2, 7, 21, 9));
  }
  b2Vec2 toBlock(const b2Body* ball) const {
    return unit(b2Vec2(selvo::cellX(5), selvo::cellY(4)) - pointsOf(ball));
  }
  // From the bounce: the ball has moved on by a step once the contact is over.
  b2Vec2 toBlockFromTheBounce() const {
    return unit(b2Vec2(selvo::cellX(5), selvo::cellY(4)) - kAt);
  }
  const b2Vec2 kAt{12.5f, 300};
  const b2Vec2 kOut = unit(b2Vec2(0.5f, 1));
};

TEST_F(LoopTest, ABallThatComesBackToABounceWithoutAUsefulHitIsSentAtABlock) {
  struct Case {
    const char* name;
    int mode;
    float sinceUsefulHit;
    bool sameBounceBefore;
    bool steered;
  };
  const int stage = GameData::kModeStage;
  const int battle = GameData::kModeBattle;
  // Time alone steers only after a long while: 3 is enough with a matching bounce on record and
  // not enough without one, where 6.5 is.
  for (const Case& c :
       std::vector<Case>{{"ordinary play: a bounce again soon", stage, 1, true, false},
                         {"a bounce again after a while: a loop", stage, 3, true, true},
                         {"a new bounce after a while", stage, 3, false, false},
                         {"nothing useful for a long while", stage, 6.5f, false, true},
                         {"a loop in a battle", battle, 3, true, true},
                         {"ordinary play in a battle", battle, 1, true, false}}) {
    SCOPED_TRACE(c.name);
    startField(c.mode);
    b2Body* ball = addBall(kAt.x, kAt.y, kSpeed * kOut);
    BALLDATA* record = recordOf(ball);
    record->sinceUsefulHit = c.sinceUsefulHit;
    if (c.sameBounceBefore) {
      // The earlier bounce lies 3 across and 4 down, so 5 points away, with the same direction:
      // near enough to count as the same bounce, which therefore cannot demand equal positions.
      record->bounces[0] = {kAt.x + 3, kAt.y - 4, kOut.x, kOut.y};
      record->bounceCount = 1;
    }
    endContact(ball, play->getWallBody());
    const b2Vec2 v = ball->GetLinearVelocity();
    EXPECT_NEAR(v.Length(), kSpeed, 1e-3);
    EXPECT_NEAR(b2Dot(unit(v), c.steered ? toBlock(ball) : kOut), 1, 1e-4);
  }
}

TEST_F(LoopTest, ABallTouchingTheBlockOrThePaddleStartsAfresh) {
  b2Body* ball = addBall(kAt.x, kAt.y, kSpeed * kOut);
  BALLDATA* record = recordOf(ball);
  record->sinceUsefulHit = 5;
  record->bounceCount = 3;
  play->onPaddleBodyCollide(ball, play->getPaddleBody());
  EXPECT_EQ(record->sinceUsefulHit, 0);
  EXPECT_EQ(record->bounceCount, 0);
  // The paddle touch has just cleared this, so it is set again to show that a block touch clears
  // it too.
  record->sinceUsefulHit = 5;
  play->onBlockBodyCollide(ball, blockAt(5, 4));
  EXPECT_EQ(record->sinceUsefulHit, 0);
}

TEST_F(LoopTest, StalledLastBlocksDrawTheWallBouncesTowardsThemAMoreTheLongerItLasts) {
  struct Case {
    const char* name;
    int mode;
    int extraBlocks;
    float stallSeconds;
    float leanAtLeastDegrees;  // 0: no lean at all
  };
  const int stage = GameData::kModeStage;
  // About 15.5 degrees: kOut is 26.6 degrees from the vertical and the line to the block 42.1.
  const float start = std::acos(b2Dot(kOut, unit(b2Vec2(selvo::cellX(5), selvo::cellY(4)) - kAt)));
  for (const Case& c : std::vector<Case>{{"a hit a moment ago", stage, 0, 1, 0},
                                         {"a short stall", stage, 0, 2.5f, 15},
                                         {"a long stall", stage, 0, 8, 80},
                                         {"many blocks left", stage, 5, 8, 0},
                                         {"a long stall in a battle, which the other side may end",
                                          GameData::kModeBattle, 0, 8, 0}}) {
    SCOPED_TRACE(c.name);
    startField(c.mode);
    for (int i = 0; i < c.extraBlocks; ++i) ASSERT_TRUE(play->addBlockBox(2, 1, i, 0, 21, 9));
    b2Body* ball = addBall(kAt.x, kAt.y, kSpeed * kOut);
    // Stands for 60 steps a second, so 150 calls for 2.5 seconds and 480 for 8, without stepping
    // the world, so the stall builds up with no hit in between.
    for (int step = 0; step < static_cast<int>(c.stallSeconds * 60); ++step)
      play->keepBallsInPlay();
    // Cleared so that the loop detector stays out and any lean comes from the anti-stall; the
    // place and velocity are then put back to match the angle in start.
    recordOf(ball)->sinceUsefulHit = 0;
    ball->SetTransform(kMetresPerPoint * kAt, 0);
    ball->SetLinearVelocity(kSpeed * kOut);
    endContact(ball, play->getWallBody());
    // Rounding can take the dot product of two unit vectors just over 1, where acos gives NaN.
    const float after =
        std::acos(std::fmin(1.0f, b2Dot(unit(ball->GetLinearVelocity()), toBlock(ball))));
    const float leaned = (start - after) * 180 / 3.14159265f;
    // The demand is capped at the whole angle, since a ball aimed at the block cannot lean
    // further: 80 becomes about 15.5, so a long stall must aim straight at it, while a short one
    // needs 15.
    if (c.leanAtLeastDegrees == 0)
      EXPECT_NEAR(leaned, 0, 0.5) << "the rest of the test's step moves it a little";
    else
      EXPECT_GE(leaned, std::fmin(c.leanAtLeastDegrees, start * 180 / 3.14159265f) - 1e-2);
  }
}

}  // namespace
