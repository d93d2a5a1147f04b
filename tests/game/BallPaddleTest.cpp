/*
 * Checks how the balls and the paddle of a play scene are built, moved by touch, launched, resized
 * and removed. Most tests act through touches or direct calls, then read the Box2D bodies, the
 * records attached to them and their sprites. With physics frozen, a launched ball has a velocity
 * but stays where it is, so positions can be compared exactly after a launch. Positions are
 * compared in points, while values given to Box2D are in metres, with kMpp between the two. The
 * last test steps the world itself, to remove balls from inside a contact callback.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/util/kvutils.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scale9Sprite.h"
#include "tests/game/BallPaddleFixture.h"
#include "ui/TiledSprite.h"

namespace {

using ballpaddle::BallPaddleFixture;
using selvo::GameData;
using selvo::PlayScene;

constexpr float kMpp = selvo::kMetresPerPoint;

// Starts each test in stage mode at stage 0 with one held ball. Suites that need another mode or
// their own scene class derive from BallPaddleFixture instead.
class BallPaddleTest : public BallPaddleFixture {
 protected:
  void SetUp() override {
    BallPaddleFixture::SetUp();
    play = startScene();
    // A fatal failure in SetUp keeps the test body from running, so tests can use play without
    // checking it.
    ASSERT_NE(play, nullptr);
  }

  // Puts the first ball on the paddle at this offset from its centre, points.
  void holdBallAt(float dx) {
    b2Body* b = ball();
    // Only dx is scaled, because the height is already in metres. offsetOnPaddle is left alone, so
    // a test that moves or resizes the paddle afterwards sets it too.
    b->SetTransform(play->getPaddleBody()->GetPosition() + b2Vec2(dx * kMpp, 0.65625f), 0);
    b->SetLinearVelocity(b2Vec2(0, 0));
    // The state is set as well as the velocity, so a ball that was already launched can be put
    // back and launched again.
    ballData(0)->state = selvo::kBallHeld;
  }

  // Half-extents of a box fixture in points (its vertices; the skin radius left out).
  static b2Vec2 boxHalfSize(const b2Fixture* fixture) {
    const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
    b2Vec2 extent(0, 0);
    for (int i = 0; i < box->m_count; ++i) {
      extent.x = std::max(extent.x, std::fabs(box->m_vertices[i].x));
      extent.y = std::max(extent.y, std::fabs(box->m_vertices[i].y));
    }
    return (1 / kMpp) * extent;
  }

  // Works on a copy, so the body keeps its velocity. A ball standing still gives a zero vector,
  // not a unit one.
  static b2Vec2 direction(const b2Body* body) {
    b2Vec2 v = body->GetLinearVelocity();
    v.Normalize();
    return v;
  }
};

TEST_F(BallPaddleTest, WorldStartsWithOneHeldBallAboveANormalPaddle) {
  ASSERT_EQ(play->ballList().size(), 1u);
  b2Body* b = ball();
  EXPECT_EQ(b->GetType(), b2_dynamicBody);
  EXPECT_TRUE(b->IsBullet());
  EXPECT_FLOAT_EQ(pointsOf(b).x, 240);
  // The ball's lowest point is 142 - 9 = 133 and the paddle's top is 121 + 10 = 131, so the two
  // start 2 points apart.
  EXPECT_FLOAT_EQ(pointsOf(b).y, 142);
  const b2Fixture* fixture = b->GetFixtureList();
  ASSERT_NE(fixture, nullptr);
  EXPECT_EQ(fixture->GetFilterData().categoryBits, selvo::kBallFilter.category);
  EXPECT_EQ(fixture->GetFilterData().maskBits, selvo::kBallFilter.mask);
  EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 9 * kMpp);
  EXPECT_FLOAT_EQ(fixture->GetRestitution(), 0.98f);

  const selvo::BALLDATA* record = ballData(0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->state, selvo::kBallHeld);
  EXPECT_EQ(record->flags, 1);
  EXPECT_FLOAT_EQ(record->spawnX, 240);
  EXPECT_FLOAT_EQ(record->spawnY, 142);
  EXPECT_FLOAT_EQ(record->radius, 9);
  EXPECT_FLOAT_EQ(record->offsetOnPaddle, 0);

  auto* sprite = dynamic_cast<TiledSprite*>(PlayScene::spriteOf(b));
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->getCount(), 2);
  EXPECT_EQ(sprite->getTileIndex(), 0);
  // The drawn size is content size times scale, and it must equal the ball's diameter, 2 * 9,
  // whatever the size of the image.
  EXPECT_NEAR(sprite->getContentSize().width * sprite->getScaleX(), 18, 1e-4);
  EXPECT_NEAR(sprite->getContentSize().height * sprite->getScaleY(), 18, 1e-4);
  auto* normalTrail = dynamic_cast<engine::ParticleSystem*>(sprite->getChildByTag(1030));
  auto* fireTrail = dynamic_cast<engine::ParticleSystem*>(sprite->getChildByTag(1040));
  ASSERT_NE(normalTrail, nullptr);
  ASSERT_NE(fireTrail, nullptr);
  // Both trails are attached from the start, but only the normal one emits while the ball is
  // plain.
  EXPECT_TRUE(normalTrail->isActive());
  EXPECT_FALSE(fireTrail->isActive());
  // A particle system that removes itself when finished would vanish from the ball, and a later
  // lookup by its tag would find nothing.
  EXPECT_FALSE(normalTrail->isAutoRemoveOnFinish());
  EXPECT_FLOAT_EQ(normalTrail->getScale(), 0.5f);
  EXPECT_NE(dynamic_cast<TiledSprite*>(sprite->getChildByTag(1100)), nullptr);

  b2Body* paddle = play->getPaddleBody();
  ASSERT_NE(paddle, nullptr);
  EXPECT_EQ(paddle->GetType(), b2_staticBody);
  EXPECT_FLOAT_EQ(paddleX(), 240);
  EXPECT_FLOAT_EQ(pointsOf(paddle).y, 121);
  const b2Fixture* box = paddle->GetFixtureList();
  ASSERT_NE(box, nullptr);
  // A null next fixture proves there is exactly one; a second would give the paddle an extra
  // collision shape.
  EXPECT_EQ(box->GetNext(), nullptr);
  EXPECT_EQ(box->GetFilterData().categoryBits, selvo::kPaddleFilter.category);
  EXPECT_EQ(box->GetFilterData().maskBits, selvo::kPaddleFilter.mask);
  EXPECT_NEAR(boxHalfSize(box).x, 53, 1e-3);
  EXPECT_NEAR(boxHalfSize(box).y, 10, 1e-3);

  const selvo::PADDLEDATA* pd = paddleData();
  ASSERT_NE(pd, nullptr);
  EXPECT_EQ(pd->flags, 1);
  EXPECT_EQ(pd->size, selvo::PADDLEDATA_SIZE_NORMAL);
  EXPECT_FLOAT_EQ(pd->x, 240);
  EXPECT_FLOAT_EQ(pd->width, 106);
  EXPECT_FLOAT_EQ(pd->height, 20);
  auto* nine = dynamic_cast<engine::Scale9Sprite*>(paddleSprite());
  ASSERT_NE(nine, nullptr);
  EXPECT_FLOAT_EQ(nine->getContentSize().width, 106);
  EXPECT_FLOAT_EQ(nine->getContentSize().height, 21);
  // The image is 21 high and the paddle 20, so the sprite is scaled by 20 / 21 vertically.
  EXPECT_NEAR(nine->getContentSize().height * nine->getScaleY(), 20, 1e-4);
  engine::Node* gun = nine->getChildByTag(10);
  engine::Node* magnet = nine->getChildByTag(20);
  ASSERT_NE(gun, nullptr);
  ASSERT_NE(magnet, nullptr);
  EXPECT_FALSE(gun->isVisible());
  EXPECT_FALSE(magnet->isVisible());
  EXPECT_EQ(gun->getAnchorPoint(), engine::Vec2(0.5f, 0));
  // Children are placed in the unscaled 106 x 21 image: the gun stands on the middle of the top
  // edge with its anchor at its bottom, and the magnet sits at the centre, 106 / 2 and 21 / 2.
  EXPECT_EQ(gun->getPosition(), engine::Vec2(53, 21));
  EXPECT_EQ(magnet->getPosition(), engine::Vec2(53, 10.5f));
}

TEST_F(BallPaddleTest, SecondPaddleAndBadBallsAreRefused) {
  b2Body* paddle = play->getPaddleBody();
  EXPECT_FALSE(play->addPaddle(100, 121, 53, 10));
  // The refused call must leave the first paddle in place, not swap it for a new one.
  EXPECT_EQ(play->getPaddleBody(), paddle);
  const int bodies = play->getWorld()->GetBodyCount();
  EXPECT_FALSE(play->addBall(100, 300, 0));
  EXPECT_FALSE(play->addBall(100, 300, -4));
  // The world is counted as well as the list, because a body created before the radius was
  // rejected would stay in the world without being listed.
  EXPECT_EQ(play->getWorld()->GetBodyCount(), bodies);
  EXPECT_EQ(play->ballList().size(), 1u);
}

// reachedX is read only when moves is true, which is why the rows that stay give 0.
struct TouchCase {
  float x, y;
  bool moves;
  float reachedX;  // where a move puts the paddle
  friend void PrintTo(const TouchCase& c, std::ostream* out) {
    *out << "touch at " << c.x << ", " << c.y << (c.moves ? " moves" : " stays");
  }
};

// Bounds of the normal paddle: half-width 53 points, half-height 10, field 3..477 x 0..641.
// A finger above or below the field moves nothing; one beyond the paddle's reach to either
// side puts it at the edge of its reach (56 or 424).
class TouchBoundsTest : public BallPaddleTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(TouchBoundsTest, PaddleFollowsTheFingerWithinItsReachInsideTheField) {
  const TouchCase c = GetParam();
  // A start at 200 matches none of the expected positions, so a touch that wrongly moves or fails
  // to move the paddle shows up.
  play->setPaddlePos(200, 121);
  touchBegin(c.x, c.y);
  EXPECT_FLOAT_EQ(paddleX(), c.moves ? c.reachedX : 200);
  // The paddle follows the finger sideways only; its height is the same wherever the finger is.
  EXPECT_FLOAT_EQ(pointsOf(play->getPaddleBody()).y, 121);
  touchEnd(c.x, c.y);

  // The same case again through a drag. The finger first lands at x 200, where the paddle already
  // stands, so any change comes from touchMove.
  play->setPaddlePos(200, 121);
  touchBegin(200, 300);
  touchMove(c.x, c.y);
  EXPECT_FLOAT_EQ(paddleX(), c.moves ? c.reachedX : 200);
}

// The rows sit on both sides of each edge. Vertically the finger must lie within 0 + 10 and 641 -
// 10 = 631, so 9 and 632 are ignored. Sideways it is clamped: 55 gives 3 + 53 = 56, and 425 gives
// 477 - 53 = 424. In the last row both are out of range, and the vertical rule wins.
INSTANTIATE_TEST_SUITE_P(
    Edges, TouchBoundsTest,
    ::testing::Values(TouchCase{300, 300, true, 300}, TouchCase{300, 631, true, 300},
                      TouchCase{300, 632, false, 0}, TouchCase{300, 700, false, 0},
                      TouchCase{300, 10, true, 300}, TouchCase{300, 9, false, 0},
                      TouchCase{56, 121, true, 56}, TouchCase{55, 121, true, 56},
                      TouchCase{424, 121, true, 424}, TouchCase{425, 121, true, 424},
                      TouchCase{470, 300, true, 424}, TouchCase{-40, 300, true, 56},
                      TouchCase{470, 700, false, 0}));

TEST_F(BallPaddleTest, TouchesCountOnlyInPlayWithInputOn) {
  play->getGameData()->gameState = selvo::GAME_ST_START_WAIT;
  touchBegin(300, 300);
  touchMove(320, 300);
  touchEnd(320, 300);
  EXPECT_FLOAT_EQ(paddleX(), 240);
  EXPECT_EQ(ballData(0)->state, selvo::kBallHeld);

  // The state is put back to play before input is switched off, so the second part tests the input
  // switch alone.
  play->getGameData()->gameState = selvo::GAME_ST_PLAY;
  play->setInputEnabled(false);
  touchBegin(300, 300);
  touchEnd(300, 300);
  EXPECT_FLOAT_EQ(paddleX(), 240);
  EXPECT_EQ(ballData(0)->state, selvo::kBallHeld);

  play->setInputEnabled(true);
  touchBegin(300, 300);
  // A cancelled touch keeps the paddle where the finger put it but doesn't launch the ball, unlike
  // a lifted finger.
  touchCancel(300, 300);
  EXPECT_FLOAT_EQ(paddleX(), 300);
  EXPECT_EQ(ballData(0)->state, selvo::kBallHeld);
}

TEST_F(BallPaddleTest, HeldBallRidesWithThePaddleAndLeavesWhenTheFingerLifts) {
  touchBegin(300, 200);
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 300);
  EXPECT_FLOAT_EQ(pointsOf(ball()).y, 142);
  touchMove(150, 180);
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 150);
  touchEnd(150, 180);
  EXPECT_EQ(ballData(0)->state, selvo::kBallMoving);
  EXPECT_GT(ball()->GetLinearVelocity().y, 0);
  touchBegin(250, 200);
  // The launched ball no longer follows the paddle, and frozen physics leaves it at the launch
  // point.
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 150);
}

TEST_F(BallPaddleTest, CentreLaunchLeavesSlightlyRightAtTheDefaultSpeed) {
  touchBegin(240, 100);
  touchEnd(240, 100);
  const b2Vec2 v = ball()->GetLinearVelocity();
  // The expected direction is (0.1, 1) scaled to unit length, about (0.0995, 0.995). Dividing the
  // velocity by its own length checks direction apart from speed.
  const float n = std::sqrt(0.1f * 0.1f + 1);
  EXPECT_NEAR(v.x / v.Length(), 0.1f / n, 1e-5);
  EXPECT_NEAR(v.y / v.Length(), 1 / n, 1e-5);
  EXPECT_NEAR(v.Length(), selvo::kDefaultBallSpeed, 1e-4);
  EXPECT_NEAR(play->getGameData()->ballSpeed, selvo::kDefaultBallSpeed, 1e-4);
  const selvo::BALLDATA* record = ballData(0);
  // The record must hold the velocity the body really got, so both are compared with v, not with
  // the formula.
  EXPECT_FLOAT_EQ(record->launchVelocityX, v.x);
  EXPECT_FLOAT_EQ(record->launchVelocityY, v.y);
  EXPECT_NEAR(record->launchSpeed, v.Length(), 1e-5);
}

// f and e are the sideways and upward parts before scaling to unit length.
struct OffsetCase {
  float dx;  // points from the paddle's centre
  float f, e;
  friend void PrintTo(const OffsetCase& c, std::ostream* out) {
    *out << "ball " << c.dx << " from the centre leaves along " << c.f << ", " << c.e;
  }
};

class LaunchOffsetTest : public BallPaddleTest, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(LaunchOffsetTest, DirectionFollowsWhereTheBallSitsOnThePaddle) {
  const OffsetCase c = GetParam();
  // A speed set beforehand must be used as it is; the default applies when none has been set.
  play->getGameData()->ballSpeed = 18;
  // offsetOnPaddle stays at its starting 0 here, so the direction has to come from where the
  // bodies stand.
  holdBallAt(c.dx);
  play->setBallStart(false, false);
  const float n = std::sqrt(c.f * c.f + c.e * c.e);
  EXPECT_NEAR(direction(ball()).x, c.f / n, 1e-5);
  EXPECT_NEAR(direction(ball()).y, c.e / n, 1e-5);
  EXPECT_NEAR(ball()->GetLinearVelocity().Length(), 18, 1e-4);
}

// The rows fit f = 0.1 + 0.9t and e = 1 - 0.7|t|, with t = dx / 53 held within -1 and 1. At 26.5,
// t is 0.5, giving 0.55 and 0.65. At -120 the ball is beyond the paddle's end, so t stops at -1
// and gives -0.8 and 0.3. The 0.1 makes the two sides unequal.
INSTANTIATE_TEST_SUITE_P(Offsets, LaunchOffsetTest,
                         ::testing::Values(OffsetCase{26.5f, 0.55f, 0.65f},
                                           OffsetCase{-26.5f, -0.35f, 0.65f},
                                           OffsetCase{53, 1.0f, 0.3f},
                                           OffsetCase{-120, -0.8f, 0.3f}));

TEST_F(BallPaddleTest, RandomLaunchUsesTheThirdAndFourthDrawsAndTheFirstForTheSide) {
  for (uint32_t seed : {1u, 2u, 77u, 12345u}) {
    // The draws are read in advance from a seed, and the same seed is set again before the launch,
    // so the launch sees the same sequence.
    kvutils::srand(seed);
    const uint32_t r1 = kvutils::rand();
    // The second draw affects neither part of the direction, but it has to be consumed to keep the
    // later ones in step.
    kvutils::rand();
    const uint32_t r3 = kvutils::rand();
    const uint32_t r4 = kvutils::rand();
    const uint32_t next = kvutils::rand();
    // Both parts lie between 0.01 and 0.99, so a random launch always goes upward and is never
    // exactly vertical or horizontal.
    float f = (r4 % 99 + 1) / 100.0f;
    const float e = (r3 % 99 + 1) / 100.0f;
    // An odd first draw sends the ball to the left.
    if (r1 % 2) f = -f;
    const float n = std::sqrt(f * f + e * e);

    // From the second seed on, the ball is still moving from the previous launch, so it must be
    // held again first.
    holdBallAt(0);
    kvutils::srand(seed);
    play->setBallStart(false, true);
    EXPECT_NEAR(direction(ball()).x, f / n, 1e-5) << seed;
    EXPECT_NEAR(direction(ball()).y, e / n, 1e-5) << seed;
    // If the launch took more or fewer draws, the generator would not be at the fifth one, and
    // later users of it would get different values.
    EXPECT_EQ(kvutils::rand(), next) << "exactly four draws, seed " << seed;
  }
}

TEST_F(BallPaddleTest, LaunchTakesOneHeldBallUnlessAllAreAsked) {
  play->addBall(100, 142, 9);
  play->addBall(150, 142, 9);
  // Without the all flag, the first held ball in list order goes and the others keep waiting at
  // zero speed.
  play->setBallStart(false, false);
  EXPECT_EQ(ballData(0)->state, selvo::kBallMoving);
  EXPECT_EQ(ballData(1)->state, selvo::kBallHeld);
  EXPECT_EQ(ballData(2)->state, selvo::kBallHeld);
  EXPECT_EQ(ball(1)->GetLinearVelocity().LengthSquared(), 0);
  // The first ball is already moving, so this call has just the two remaining held balls to
  // launch.
  play->setBallStart(true, false);
  EXPECT_EQ(ballData(1)->state, selvo::kBallMoving);
  EXPECT_EQ(ballData(2)->state, selvo::kBallMoving);
}

TEST_F(BallPaddleTest, FingerLiftRecatchesABallStandingStill) {
  play->setBallStart(false, false);
  // Stopping the body by hand leaves the record saying moving, which is the case tested: a ball
  // that isn't held yet has no speed.
  ball()->SetLinearVelocity(b2Vec2(0, 0));
  ASSERT_EQ(ballData(0)->state, selvo::kBallMoving);
  touchBegin(240, 100);
  touchEnd(240, 100);
  EXPECT_EQ(ballData(0)->state, selvo::kBallMoving);
  // The state was moving before the touch too, so the new speed is what proves the relaunch.
  EXPECT_GT(ball()->GetLinearVelocity().Length(), 0);
}

TEST_F(BallPaddleTest, AutoStartLaunchesAHeldBallOnce) {
  play->scheduleOnce(schedule_selector(PlayScene::setBallAutoStart), 3.5f);
  // The two waits straddle the 3.5 s timer, which is due after 210 frames: 204 frames leave the
  // ball held, and 12 more pass the mark.
  runSeconds(3.4f);
  EXPECT_EQ(ballData(0)->state, selvo::kBallHeld);
  runSeconds(0.2f);
  EXPECT_EQ(ballData(0)->state, selvo::kBallMoving);
  // A one-shot timer must be gone once it has fired, or it would launch a ball caught later.
  EXPECT_FALSE(play->isScheduled(schedule_selector(PlayScene::setBallAutoStart)));
}

TEST_F(BallPaddleTest, FingerLiftCancelsThePendingAutoStart) {
  play->scheduleOnce(schedule_selector(PlayScene::setBallAutoStart), 3.5f);
  touchBegin(240, 100);
  touchEnd(240, 100);
  // A timer left pending after a launch by hand would fire later and launch any ball held at that
  // moment.
  EXPECT_FALSE(play->isScheduled(schedule_selector(PlayScene::setBallAutoStart)));
}

struct ExtraBallCase {
  int before;
  size_t after;
  friend void PrintTo(const ExtraBallCase& c, std::ostream* out) {
    *out << c.before << " balls become " << c.after;
  }
};

class AddBall2Test : public BallPaddleTest, public ::testing::WithParamInterface<ExtraBallCase> {};

TEST_P(AddBall2Test, FillsUpToThreeBalls) {
  const ExtraBallCase c = GetParam();
  // The scene starts with one ball, so the case of none has to remove it.
  if (c.before == 0) play->removeAllBallBody();
  // Counting from 1 allows for the ball the scene already has: a count of 3 adds two, at x 140 and
  // 180.
  for (int i = 1; i < c.before; ++i) play->addBall(100.0f + 40 * i, 300, 9);
  play->addBall2();
  EXPECT_EQ(play->ballList().size(), c.after);
}

// With no ball there is nothing to copy, so none is added. Four balls are over the limit of three,
// but the extra one isn't taken away.
INSTANTIATE_TEST_SUITE_P(Counts, AddBall2Test,
                         ::testing::Values(ExtraBallCase{0, 0}, ExtraBallCase{1, 3},
                                           ExtraBallCase{2, 3}, ExtraBallCase{3, 3},
                                           ExtraBallCase{4, 4}));

TEST_F(BallPaddleTest, ExtraBallsStartAtTheFirstBallCopyItsFireAndAllLeaveRandomly) {
  // The first ball is moved away from its starting place, so the new balls must take its current
  // position rather than 240, 142.
  ball()->SetTransform(b2Vec2(200 * kMpp, 400 * kMpp), 0);
  ballData(0)->flags = 1 | selvo::kBallFlagFire;
  play->addBall2();
  ASSERT_EQ(play->ballList().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // The first ball was held until now, so the call launches it along with the two it adds.
    EXPECT_EQ(ballData(i)->state, selvo::kBallMoving) << i;
    EXPECT_EQ(ballData(i)->flags, 1 | selvo::kBallFlagFire) << i;
    EXPECT_NEAR(ball(i)->GetLinearVelocity().Length(), selvo::kDefaultBallSpeed, 1e-4);
  }
  for (size_t i = 1; i < 3; ++i) {
    // Both new balls appear at the same point, 200 + 3, and are separated by their launch
    // directions.
    EXPECT_FLOAT_EQ(pointsOf(ball(i)).x, 203) << i;
    EXPECT_FLOAT_EQ(pointsOf(ball(i)).y, 400) << i;
    EXPECT_FLOAT_EQ(ballData(i)->spawnY, 400) << i;
    auto* sprite = dynamic_cast<TiledSprite*>(PlayScene::spriteOf(ball(i)));
    ASSERT_NE(sprite, nullptr);
    // Tile 1 is the fire picture, where a plain ball shows tile 0; the child with tag 1100 has to
    // switch with it.
    EXPECT_EQ(sprite->getTileIndex(), 1);
    EXPECT_EQ(static_cast<TiledSprite*>(sprite->getChildByTag(1100))->getTileIndex(), 1);
  }
}

struct CapCase {
  int mode;
  int stage;
  float cap;
  friend void PrintTo(const CapCase& c, std::ostream* out) {
    *out << "mode " << c.mode << " stage " << c.stage << " caps at " << c.cap;
  }
};

// Derives from the plain fixture because the mode and stage must be chosen before the scene is
// created.
class SpeedCapTest : public BallPaddleFixture, public ::testing::WithParamInterface<CapCase> {};

TEST_P(SpeedCapTest, SpeedRisesBySevenPercentUpToTheModeCap) {
  const CapCase c = GetParam();
  play = startScene(c.mode, c.stage);
  ASSERT_NE(play, nullptr);
  EXPECT_FLOAT_EQ(play->ballSpeedCap(), c.cap);
  GameData* game = play->getGameData();
  game->ballSpeed = 10;
  play->setTimeOver();
  EXPECT_NEAR(game->ballSpeed, 10.7f, 1e-5);
  // From 10.7, thirteen rises of 7% are enough to pass even the highest cap, 25.38, so forty also
  // show that the speed then stays there.
  for (int i = 0; i < 40; ++i) play->setTimeOver();
  EXPECT_FLOAT_EQ(game->ballSpeed, c.cap);
  // Besides raising the speed, running out of time starts a new turn: the clock runs again from 0
  // with the full limit.
  EXPECT_TRUE(game->myInfo->timerRunning);
  EXPECT_FLOAT_EQ(game->myInfo->elapsed, 0);
  EXPECT_FLOAT_EQ(game->myInfo->limit, GameData::kTurnTime);
}

// Neighbouring rows mark where the cap steps up: 99 and 100 go from 21.15 to 22.56, and 399 and
// 400 from 23.97 to 25.38.
INSTANTIATE_TEST_SUITE_P(Modes, SpeedCapTest,
                         ::testing::Values(CapCase{GameData::kModeStage, 0, 21.15f},
                                           CapCase{GameData::kModeStage, 99, 21.15f},
                                           CapCase{GameData::kModeStage, 100, 22.56f},
                                           CapCase{GameData::kModeStage, 250, 23.265f},
                                           CapCase{GameData::kModeStage, 399, 23.97f},
                                           CapCase{GameData::kModeStage, 400, 25.38f},
                                           CapCase{GameData::kModeStage, 499, 25.38f},
                                           CapCase{GameData::kModeSurvival, 0, 25.38f},
                                           CapCase{GameData::kModeBattle, 0, 17.625f}));

TEST_F(BallPaddleTest, SpeedRiseFromTheDefaultStartsAtTheDefaultSpeed) {
  // Zero means no speed has been set. Raising it by 7% directly would leave it at 0, so the
  // default has to be put in first.
  play->getGameData()->ballSpeed = 0;
  play->setTimeOver();
  EXPECT_NEAR(play->getGameData()->ballSpeed, selvo::kDefaultBallSpeed * 1.07f, 1e-4);
}

struct SizeCase {
  selvo::PADDLEDATA_SIZE size;
  float halfWidth;
  float imageWidth;
  friend void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "size " << c.size << ": half-width " << c.halfWidth << ", image " << c.imageWidth;
  }
};

class PaddleSizeTest : public BallPaddleTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(PaddleSizeTest, NewSizeReshapesThePaddleAndCarriesTheHeldBall) {
  const SizeCase c = GetParam();
  // The paddle is moved off the centre so that a resize that put it back at 240 would be noticed.
  play->setPaddlePos(200, 121);
  holdBallAt(26.5f);
  // The offset is a fraction of the half-width, not points: 26.5 / 53 = 0.5. It has to be set by
  // hand, since holdBallAt only moves the body.
  ballData(0)->offsetOnPaddle = 0.5f;
  play->setPaddleSize(c.size);

  const selvo::PADDLEDATA* pd = paddleData();
  EXPECT_EQ(pd->size, c.size);
  EXPECT_EQ(pd->flags, 1);
  EXPECT_FLOAT_EQ(pd->width, 2 * c.halfWidth);
  EXPECT_FLOAT_EQ(pd->height, 20);
  b2Body* paddle = play->getPaddleBody();
  const b2Fixture* box = paddle->GetFixtureList();
  ASSERT_NE(box, nullptr);
  // The old box must be replaced, not joined by the new one, or a small paddle would still collide
  // at its former width.
  EXPECT_EQ(box->GetNext(), nullptr);
  EXPECT_EQ(box->GetFilterData().categoryBits, selvo::kPaddleFilter.category);
  EXPECT_NEAR(boxHalfSize(box).x, c.halfWidth, 1e-3);
  EXPECT_NEAR(boxHalfSize(box).y, 10, 1e-3);
  engine::Node* sprite = paddleSprite();
  EXPECT_FLOAT_EQ(sprite->getContentSize().width, c.imageWidth);
  EXPECT_NEAR(sprite->getContentSize().width * sprite->getScaleX(), 2 * c.halfWidth, 1e-3);
  // The gun and the magnet are centred on the new image, at 67 for the big paddle and 35 for the
  // small one.
  EXPECT_FLOAT_EQ(sprite->getChildByTag(10)->getPositionX(), c.imageWidth / 2);
  EXPECT_FLOAT_EQ(sprite->getChildByTag(20)->getPositionX(), c.imageWidth / 2);

  EXPECT_FLOAT_EQ(paddleX(), 200);
  // The ball keeps its fraction of the paddle, not its distance: 200 + 33.5 when big and 200 +
  // 17.5 when small.
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 200 + 0.5f * c.halfWidth);
  EXPECT_TRUE(play->isScheduled(schedule_selector(PlayScene::setPaddleSizeExpired)));

  // The two waits straddle the eight seconds, 480 frames: 474 frames keep the size, and 12 more
  // end it.
  runSeconds(7.9f);
  EXPECT_EQ(paddleData()->size, c.size);
  runSeconds(0.2f);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_NORMAL);
  EXPECT_FLOAT_EQ(paddleData()->width, 106);
  // Going back to normal also carries the held ball, to 226.5.
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 200 + 0.5f * 53);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PaddleSizeTest,
                         ::testing::Values(SizeCase{selvo::PADDLEDATA_SIZE_BIG, 67, 134},
                                           SizeCase{selvo::PADDLEDATA_SIZE_SMALL, 35, 70}),
                         [](const ::testing::TestParamInfo<SizeCase>& c) {
                           // Google Test needs a different name for each row, so a third size
                           // would need its own branch here.
                           return c.param.size == selvo::PADDLEDATA_SIZE_BIG ? "Big" : "Small";
                         });

TEST_F(BallPaddleTest, SecondSizeItemRestartsTheEightSeconds) {
  play->setPaddleSize(selvo::PADDLEDATA_SIZE_BIG);
  runSeconds(5);
  play->setPaddleSize(selvo::PADDLEDATA_SIZE_SMALL);
  runSeconds(5);
  // Ten seconds have passed since the first item. Had its timer survived, the paddle would have
  // turned normal three seconds into the second item.
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_SMALL);
  runSeconds(3.2f);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_NORMAL);
}

TEST_F(BallPaddleTest, BigPaddleWidensTheTouchBounds) {
  play->setPaddleSize(selvo::PADDLEDATA_SIZE_BIG);
  // A finger at 60 is within the normal paddle's reach, which starts at 56, so the stop at 70
  // shows that the bounds use the new width.
  touchBegin(60, 121);
  EXPECT_FLOAT_EQ(paddleX(), 70) << "the big paddle reaches 3 + 67 at the left";
  touchBegin(100, 121);
  EXPECT_FLOAT_EQ(paddleX(), 100);
}

TEST_F(BallPaddleTest, HeldBallThatWouldLeaveTheFieldStaysPut) {
  holdBallAt(0);
  // An offset of -1 places the ball at the paddle's left end.
  ballData(0)->offsetOnPaddle = -1;
  // The ball would go to 60 - 53 = 7 with its left side at -2, outside the field's edge at 3, so
  // it isn't moved. With the paddle at 100 it goes to 47 and fits.
  play->setPaddlePos(60, 121);
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 240);
  play->setPaddlePos(100, 121);
  EXPECT_FLOAT_EQ(pointsOf(ball()).x, 47);
}

TEST_F(BallPaddleTest, InitPaddleDataTurnsEverythingBackToNormal) {
  // Each value checked below is first moved away from normal, so the reset can't pass by doing
  // nothing.
  play->setPaddleGun(true);
  play->setPaddleMagnet(true);
  play->setPaddleSize(selvo::PADDLEDATA_SIZE_SMALL);
  play->setPaddlePos(100, 121);
  paddleData()->comboCount = 4;
  paddleData()->runCount = 12;
  play->initPaddleData();
  const selvo::PADDLEDATA* pd = paddleData();
  EXPECT_EQ(pd->flags, 1);
  EXPECT_EQ(pd->size, selvo::PADDLEDATA_SIZE_NORMAL);
  EXPECT_EQ(pd->comboCount, 0);
  EXPECT_EQ(pd->runCount, 0);
  EXPECT_FLOAT_EQ(paddleX(), 240);
  EXPECT_FLOAT_EQ(pd->width, 106);
  EXPECT_FALSE(paddleSprite()->getChildByTag(10)->isVisible());
  EXPECT_FALSE(paddleSprite()->getChildByTag(20)->isVisible());
  // A timer that outlived the reset would later switch off or change an item picked up after it.
  for (auto sel : {schedule_selector(PlayScene::setPaddleSizeExpired),
                   schedule_selector(PlayScene::setPaddleGunExpired),
                   schedule_selector(PlayScene::runPaddleGun),
                   schedule_selector(PlayScene::setPaddleMagnetExpired),
                   schedule_selector(PlayScene::setPaddleMagnetBlink)})
    EXPECT_FALSE(play->isScheduled(sel));
}

TEST_F(BallPaddleTest, RemoveAllBallsDeletesBodiesAndSprites) {
  play->addBall(100, 300, 9);
  play->addBall(150, 300, 9);
  std::vector<engine::Node*> sprites;
  for (b2Body* b : play->ballList()) {
    sprites.push_back(PlayScene::spriteOf(b));
    // The extra reference keeps each sprite alive after its ball is removed; without it the checks
    // below could read freed memory.
    sprites.back()->retain();
  }
  const int bodies = play->getWorld()->GetBodyCount();
  play->removeAllBallBody();
  EXPECT_TRUE(play->ballList().empty());
  EXPECT_EQ(play->getWorld()->GetBodyCount(), bodies - 3);
  for (engine::Node* sprite : sprites) {
    EXPECT_EQ(sprite->getParent(), nullptr);
    // The link from sprite to user data must be cut too, so that a sprite kept by someone else
    // doesn't point at something already gone.
    EXPECT_EQ(sprite->getUserData(), nullptr);
    sprite->release();
  }
}

// Calls removeAllBallBody from inside the world step, where Box2D forbids destroying.
class RemovingInStepScene : public PlayScene {
 public:
  // Follows the engine's two-step creation: a failed init is deleted here, while a good scene is
  // autoreleased and stays alive once a parent holds it.
  static RemovingInStepScene* create() {
    auto* s = new RemovingInStepScene();
    if (!s->init()) {
      delete s;
      return nullptr;
    }
    s->autorelease();
    return s;
  }
  // Replaces the scene's own contact handling, as the base method isn't called. Box2D calls it
  // while the world is locked, so the body count must not change before it returns.
  void BeginContact(b2Contact*) override {
    const int before = getWorld()->GetBodyCount();
    removeAllBallBody();
    // Once false, the flag stays false, so a later contact can't hide an earlier failure.
    bodiesKept = bodiesKept && getWorld()->GetBodyCount() == before;
    ++contacts;
  }
  bool bodiesKept = true;
  int contacts = 0;
};

TEST_F(BallPaddleFixture, RemovingBallsDuringAStepDestroysNothingInsideIt) {
  // The mode is set directly because startScene would create a plain PlayScene. play stays null in
  // this test, so the ball helpers can't be used.
  PlayScene::m_gamemode = GameData::kModeStage;
  auto* s = RemovingInStepScene::create();
  ASSERT_NE(s, nullptr);
  scene->addChild(s);
  b2Body* b = s->ballList().front();
  // At 135 the ball's lowest point is 126, below the paddle's top at 131, so the shapes already
  // overlap and the step reports a contact.
  b->SetTransform(b2Vec2(240 * kMpp, 135 * kMpp), 0);
  b->SetLinearVelocity(b2Vec2(0, -5));
  s->Step(0.2f);
  // bodiesKept starts true, so it proves nothing unless at least one contact was reported.
  EXPECT_GT(s->contacts, 0);
  EXPECT_TRUE(s->bodiesKept);
}

}  // namespace
