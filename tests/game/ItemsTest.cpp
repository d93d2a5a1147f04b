/*
 * Checks item boxes from their creation to the end of the power-up they give: the drop chance, the
 * draw of a kind, the body and record of a box, and the timed effects on ball and paddle. Random
 * rules are tested by finding a seed with the wanted draws and seeding again just before the call,
 * so the order and number of draws are part of what is pinned. Effects are tested by catching an
 * item directly and then running time to just before and just after the expected end. Items are
 * cleared at the start, so the last one in the list is the one a test has made.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/util/kvutils.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/game/BallPaddleFixture.h"
#include "ui/TiledSprite.h"

namespace {

using ballpaddle::BallPaddleFixture;
using selvo::GameData;
using selvo::PlayScene;

constexpr float kMpp = selvo::kMetresPerPoint;

// Starts a scene with the default arguments and empties its item list, so sizes and the last item
// refer to what the test itself adds.
class ItemsTest : public BallPaddleFixture {
 protected:
  void SetUp() override {
    BallPaddleFixture::SetUp();
    play = startScene();
    ASSERT_NE(play, nullptr);
    play->removeAllItemBody();
  }

  b2Body* lastItem() const { return play->itemList().empty() ? nullptr : play->itemList().back(); }
  // Gives -1 when there is no record, a value that no expected code uses.
  int lastItemCode() const {
    const auto* record = PlayScene::recordOf<selvo::ITEMDATA>(lastItem());
    return record ? record->code : -1;
  }
  // Makes an item of this kind and has the paddle catch it.
  void catchItem(int kind) {
    // Calls the handler directly with true for caught, so no body has to fall onto the paddle. The
    // kind passed in is not the code kept in the record: kind 5 is stored as code 7.
    ASSERT_TRUE(play->addItemBox(kind, 200, 300, 18, 9));
    play->OnDestroyItemBody(lastItem(), true);
  }
  // A seed whose first two draws mod 100 satisfy the test.
  template <typename Match>
  static uint32_t seedWhere(Match match) {
    // Tries seeds in rising order, so the same test gets the same seed on each run. The search
    // leaves the generator two draws past the seed, and a caller must seed again before the code
    // under test. For a first draw up to 52 and one exact second draw, about 0.53 percent of seeds
    // fit, or one in 189, well within the limit.
    for (uint32_t seed = 1; seed < 200000; ++seed) {
      kvutils::srand(seed);
      const uint32_t a = kvutils::rand() % 100;
      const uint32_t b = kvutils::rand() % 100;
      if (match(a, b)) return seed;
    }
    ADD_FAILURE() << "no seed found";
    return 0;
  }
};

TEST_F(ItemsTest, ItemBoxIsAFallingSensorWithItsRecordAndImage) {
  ASSERT_TRUE(play->addItemBox(5, 100, 300, 18, 9));
  b2Body* item = lastItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetType(), b2_dynamicBody);
  // The box is placed 3 points to the right of the x it was asked for: 100 becomes 103, in the
  // body, the record and the sprite alike.
  EXPECT_FLOAT_EQ(pointsOf(item).x, 103);
  EXPECT_FLOAT_EQ(pointsOf(item).y, 300);
  EXPECT_EQ(item->GetLinearVelocity(), b2Vec2(0, -5));
  const b2Fixture* fixture = item->GetFixtureList();
  EXPECT_TRUE(fixture->IsSensor());
  EXPECT_EQ(fixture->GetFilterData().categoryBits, selvo::kItemFilter.category);
  EXPECT_EQ(fixture->GetFilterData().maskBits, selvo::kItemFilter.mask);
  const auto* record = PlayScene::recordOf<selvo::ITEMDATA>(item);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->code, 7);
  EXPECT_FLOAT_EQ(record->x, 103);
  EXPECT_FLOAT_EQ(record->y, 300);
  // The size arguments are half extents, so 18 by 9 is recorded as 36 by 18 and the sprite is
  // scaled to match.
  EXPECT_FLOAT_EQ(record->width, 36);
  EXPECT_FLOAT_EQ(record->height, 18);
  EXPECT_EQ(record->alive, 1);
  engine::Node* sprite = PlayScene::spriteOf(item);
  EXPECT_NEAR(sprite->getContentSize().width * sprite->getScaleX(), 36, 1e-4);
  EXPECT_NEAR(sprite->getContentSize().height * sprite->getScaleY(), 18, 1e-4);
  EXPECT_EQ(sprite->getPosition(), engine::Vec2(103, 300));
}

TEST_F(ItemsTest, UnknownKindsMakeNoBox) {
  const int bodies = play->getWorld()->GetBodyCount();
  // Kinds run from 0 to 6, so -1 and 7 are the nearest values outside. A zero width is refused
  // even for a valid kind, and the unchanged body count shows that a refusal leaves nothing behind
  // in the world.
  EXPECT_FALSE(play->addItemBox(-1, 100, 300, 18, 9));
  EXPECT_FALSE(play->addItemBox(7, 100, 300, 18, 9));
  EXPECT_FALSE(play->addItemBox(0, 100, 300, 0, 9));
  EXPECT_EQ(play->getWorld()->GetBodyCount(), bodies);
  EXPECT_TRUE(play->itemList().empty());
}

// A second draw mod 100 and the item code it must lead to.
struct KindCase {
  uint32_t d;
  int code;
  friend void PrintTo(const KindCase& c, std::ostream* out) {
    *out << "draw " << c.d << " gives kind " << c.code;
  }
};

class ItemKindTest : public ItemsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ItemKindTest, DrawPicksTheKindByItsRange) {
  const KindCase c = GetParam();
  // The first draw decides whether anything drops and the second picks the kind. A first draw of
  // at most 52 passes the drop check here, and the count of 3 set below meets the rule of every
  // third block, so the kind is the one thing left open.
  const uint32_t seed = seedWhere([&](uint32_t a, uint32_t b) { return a <= 52 && b == c.d; });
  play->getGameData()->destroyedCount = 3;
  kvutils::srand(seed);
  play->dropItemFromBlock(150, 400);
  ASSERT_EQ(play->itemList().size(), 1u);
  EXPECT_EQ(lastItemCode(), c.code);
  EXPECT_FLOAT_EQ(pointsOf(lastItem()).x, 153);
  EXPECT_FLOAT_EQ(pointsOf(lastItem()).y, 400);
}

// The cases are both ends of each range: 0-19 gives code 5, 20-39 gives 6, 40-47 gives 2, 48-64
// gives 3, 65-79 gives 7, 80-89 gives 8 and 90-99 gives 4. A limit moved by one fails at least one
// case.
INSTANTIATE_TEST_SUITE_P(Table, ItemKindTest,
                         ::testing::Values(KindCase{0, 5}, KindCase{19, 5}, KindCase{20, 6},
                                           KindCase{39, 6}, KindCase{40, 2}, KindCase{47, 2},
                                           KindCase{48, 3}, KindCase{64, 3}, KindCase{65, 7},
                                           KindCase{79, 7}, KindCase{80, 8}, KindCase{89, 8},
                                           KindCase{90, 4}, KindCase{99, 4}));

// One drop attempt: the stage, the first draw mod 100, the number of blocks destroyed so far, and
// whether a box must appear.
struct DropCase {
  int stage;
  uint32_t c;
  int destroyed;
  bool drops;
  friend void PrintTo(const DropCase& c, std::ostream* out) {
    *out << "stage " << c.stage << ", draw " << c.c << ", " << c.destroyed << " destroyed"
         << (c.drops ? ": drops" : ": no drop");
  }
};

class DropRuleTest : public BallPaddleFixture, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropRuleTest, ChanceGrowsWithTheStageAndOnlyEveryThirdBlockDrops) {
  const DropCase c = GetParam();
  play = startScene(GameData::kModeStage, c.stage);
  ASSERT_NE(play, nullptr);
  play->removeAllItemBody();
  uint32_t seed = 0;
  // Seed 0 means not found, so the search starts at 1 and stops at the first match.
  for (uint32_t s = 1; s < 200000 && !seed; ++s) {
    kvutils::srand(s);
    if (kvutils::rand() % 100 == c.c) seed = s;
  }
  ASSERT_NE(seed, 0u);
  play->getGameData()->destroyedCount = c.destroyed;
  kvutils::srand(seed);
  play->dropItemFromBlock(150, 400);
  EXPECT_EQ(play->itemList().size(), c.drops ? 1u : 0u);
}

// Pairs of draws enclose the limits: the highest draw that drops is 52 at stage 0, 53 at 150, 55
// at 350 and 56 at 450, but falls back to 50 at stage 500. The last three cases use draw 0, which
// would pass the chance, so counts 4, 5 and 0 alone prevent the drop. Zero needs its own case,
// being divisible by three.
INSTANTIATE_TEST_SUITE_P(Stages, DropRuleTest,
                         ::testing::Values(DropCase{0, 52, 3, true}, DropCase{0, 53, 3, false},
                                           DropCase{150, 53, 3, true}, DropCase{150, 54, 3, false},
                                           DropCase{299, 54, 6, true}, DropCase{350, 55, 9, true},
                                           DropCase{350, 56, 9, false}, DropCase{450, 56, 3, true},
                                           DropCase{450, 57, 3, false}, DropCase{500, 50, 3, true},
                                           DropCase{500, 51, 3, false}, DropCase{0, 0, 4, false},
                                           DropCase{0, 0, 5, false}, DropCase{0, 0, 0, false}));

TEST_F(ItemsTest, NoDestroyedBlockDrawsNothing) {
  kvutils::srand(9);
  const uint32_t first = kvutils::rand();
  kvutils::srand(9);
  play->getGameData()->destroyedCount = 0;
  play->dropItemFromBlock(150, 400);
  // The next number is still the first of the seed, so the early return happens before any draw.
  // An extra draw there would shift the random sequence for everything after it.
  EXPECT_EQ(kvutils::rand(), first);
}

TEST_F(ItemsTest, IdleDropFallsFromTheTopWithinTheMiddleOfTheField) {
  for (uint32_t seed : {3u, 4u, 1000u}) {
    play->removeAllItemBody();
    kvutils::srand(seed);
    // An idle drop takes its draws in another order than a block drop: the first picks the kind,
    // the third the side and the fourth the distance. The second is drawn and dropped to keep the
    // later ones in step.
    const uint32_t r1 = kvutils::rand();
    kvutils::rand();
    const uint32_t r3 = kvutils::rand();
    const uint32_t r4 = kvutils::rand();
    // The distance is 0 to 157 points from the centre at 240, which gives x from 83 to 397 before
    // the box's own shift of 3.
    const float offset = static_cast<float>(r4 % 158);
    const float x = 240 + (r3 % 2 ? -offset : offset);
    // Codes in the order of the draw ranges, not in numerical order; the index worked out below
    // points into this table.
    const int codes[] = {5, 6, 2, 3, 7, 8, 4};
    const uint32_t d = r1 % 100;
    const int kindIndex = d < 20   ? 0
                          : d < 40 ? 1
                          : d < 48 ? 2
                          : d < 65 ? 3
                          : d < 80 ? 4
                          : d < 90 ? 5
                                   : 6;

    kvutils::srand(seed);
    play->addItemBoxAuto(0);
    ASSERT_EQ(play->itemList().size(), 1u) << seed;
    EXPECT_FLOAT_EQ(pointsOf(lastItem()).x, x + 3) << seed;
    EXPECT_FLOAT_EQ(pointsOf(lastItem()).y, 623) << seed;
    EXPECT_GE(x, 83);
    EXPECT_LE(x, 397);
    EXPECT_EQ(lastItemCode(), codes[kindIndex]) << seed;
  }
}

// Uses the base fixture, as the items fixture would already have started a scene of its own. Three
// destroyed blocks satisfy the count rule, and 50 tries make it very unlikely that the chance
// alone keeps the list empty.
TEST_F(BallPaddleFixture, SurvivalAndBattleNeverMakeItemBoxes) {
  for (int mode : {GameData::kModeSurvival, GameData::kModeBattle}) {
    play = startScene(mode);
    ASSERT_NE(play, nullptr);
    play->getGameData()->destroyedCount = 3;
    for (int i = 0; i < 50; ++i) {
      play->dropItemFromBlock(150, 400);
      play->addItemBoxAuto(0);
    }
    EXPECT_TRUE(play->itemList().empty()) << mode;
    // Takes the scene out before the next mode starts its own.
    play->removeFromParent();
  }
}

TEST_F(ItemsTest, MissedItemHasNoEffect) {
  // Kind 4 makes the paddle big when caught, so a normal size afterwards shows that the miss
  // applied nothing.
  ASSERT_TRUE(play->addItemBox(4, 200, 300, 18, 9));
  play->OnDestroyItemBody(lastItem(), false);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_NORMAL);
}

TEST_F(ItemsTest, CaughtItemsApplyTheirPowerUps) {
  catchItem(3);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_SMALL);
  catchItem(4);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_BIG);
  catchItem(5);
  EXPECT_TRUE(paddleData()->flags & selvo::kPaddleFlagGun);
  catchItem(6);
  EXPECT_TRUE(paddleData()->flags & selvo::kPaddleFlagMagnet);
  // The speed is set just before the catch so that the result is a plain 20 * 0.7 = 14, clear of
  // the lower limit.
  play->getGameData()->ballSpeed = 20;
  catchItem(2);
  EXPECT_NEAR(play->getGameData()->ballSpeed, 14, 1e-4);
  catchItem(1);
  EXPECT_EQ(play->ballList().size(), 3u);
  // Fire comes after the item that brings the ball count to three, so the loop proves that the
  // extra balls burn too.
  catchItem(0);
  for (b2Body* b : play->ballList())
    EXPECT_TRUE(PlayScene::recordOf<selvo::BALLDATA>(b)->flags & selvo::kBallFlagFire);
}

TEST_F(ItemsTest, FireBallLastsFourSecondsAndAsksBlocksToTurnSensorAndBack) {
  play->addBall(100, 300, 9);
  GameData* game = play->getGameData();
  play->setBallFire(true);
  EXPECT_TRUE(game->toSensorRequest);
  for (b2Body* b : play->ballList()) {
    auto* sprite = static_cast<TiledSprite*>(PlayScene::spriteOf(b));
    EXPECT_EQ(sprite->getTileIndex(), 1);
    EXPECT_EQ(static_cast<TiledSprite*>(sprite->getChildByTag(1100))->getTileIndex(), 1);
    EXPECT_FALSE(static_cast<engine::ParticleSystem*>(sprite->getChildByTag(1030))->isActive());
    EXPECT_TRUE(static_cast<engine::ParticleSystem*>(sprite->getChildByTag(1040))->isActive());
    EXPECT_EQ(PlayScene::recordOf<selvo::BALLDATA>(b)->flags, 1 | selvo::kBallFlagFire);
  }
  // Cleared by hand so that the check after the fire ends can tell a new request from this old
  // one.
  game->toSensorRequest = false;
  // The checks at 3.9 and 4.1 seconds enclose the four-second limit.
  runSeconds(3.9f);
  EXPECT_TRUE(ballData(0)->flags & selvo::kBallFlagFire);
  runSeconds(0.2f);
  EXPECT_TRUE(game->toSolidRequest);
  EXPECT_FALSE(game->toSensorRequest);
  for (b2Body* b : play->ballList()) {
    auto* sprite = static_cast<TiledSprite*>(PlayScene::spriteOf(b));
    EXPECT_EQ(sprite->getTileIndex(), 0);
    EXPECT_EQ(static_cast<TiledSprite*>(sprite->getChildByTag(1100))->getTileIndex(), 0);
    EXPECT_TRUE(static_cast<engine::ParticleSystem*>(sprite->getChildByTag(1030))->isActive());
    EXPECT_FALSE(static_cast<engine::ParticleSystem*>(sprite->getChildByTag(1040))->isActive());
    EXPECT_EQ(PlayScene::recordOf<selvo::BALLDATA>(b)->flags, 1);
  }
}

// The two requests exclude each other and the later call wins: turning fire on withdraws the
// pending request to turn solid. With both left set, the outcome would depend on which was handled
// first.
TEST_F(ItemsTest, FireOffThenOnInOneStepLeavesTheBlocksToTurnSensor) {
  GameData* game = play->getGameData();
  play->setBallFire(false);
  play->setBallFire(true);
  EXPECT_TRUE(game->toSensorRequest);
  EXPECT_FALSE(game->toSolidRequest);
}

// The starting speed, the number of catches in a row, the speed right after them and the speed
// once the effect has run out.
struct SlowCase {
  float speed;
  int catches;
  float slowed;
  float restored;
  friend void PrintTo(const SlowCase& c, std::ostream* out) {
    *out << "speed " << c.speed << " after " << c.catches << " catches: " << c.slowed << ", then "
         << c.restored;
  }
};

class SlowBallTest : public ItemsTest, public ::testing::WithParamInterface<SlowCase> {};

TEST_P(SlowBallTest, SlowsToSeventyPercentNotBelowTheFloorAndRestoresWithinTheCap) {
  const SlowCase c = GetParam();
  GameData* game = play->getGameData();
  game->ballSpeed = c.speed;
  for (int i = 0; i < c.catches; ++i) play->setBallSpeedRduce();
  EXPECT_NEAR(game->ballSpeed, c.slowed, 1e-4);
  EXPECT_GE(game->ballSpeed, selvo::kMinBallSpeed);
  runSeconds(8.1f);
  EXPECT_NEAR(game->ballSpeed, c.restored, 1e-4);
  // Zero marks that no speed is saved, so the next catch can store a fresh one.
  EXPECT_EQ(game->savedBallSpeed, 0);
}

// Two catches from 20 give 14 and then 9.8, which is raised to the floor of 9.87; 12 gives 8.4 and
// meets the same floor. 25 slows to 17.5 but comes back as 21.15, the cap, not as 25. A speed of 0
// is taken as the default speed before slowing.
INSTANTIATE_TEST_SUITE_P(
    Speeds, SlowBallTest,
    ::testing::Values(SlowCase{20, 1, 14, 20}, SlowCase{20, 2, 9.87f, 20},
                      SlowCase{12, 1, 9.87f, 12}, SlowCase{25, 1, 17.5f, 21.15f},
                      SlowCase{0, 1, selvo::kDefaultBallSpeed * 0.7f, selvo::kDefaultBallSpeed}));

TEST_F(ItemsTest, SecondSlowBallRestoresTheFirstSavedSpeedEightSecondsAfterItself) {
  GameData* game = play->getGameData();
  game->ballSpeed = 20;
  play->setBallSpeedRduce();
  runSeconds(5);
  play->setBallSpeedRduce();
  runSeconds(5);
  // Ten seconds after the first catch its own eight have passed, yet the ball is still slow
  // because the second catch restarted the time. It ends at 13 seconds, checked at 13.2, and
  // returns to 20 rather than to the 14 that was current at the second catch.
  EXPECT_NEAR(game->ballSpeed, 9.87f, 1e-4);
  runSeconds(3.2f);
  EXPECT_NEAR(game->ballSpeed, 20, 1e-4);
}

TEST_F(ItemsTest, GunFiresTwoBulletsEveryFifthOfASecondForThreeSeconds) {
  play->setPaddlePos(200, 121);
  catchItem(5);
  EXPECT_TRUE(paddleSprite()->getChildByTag(10)->isVisible());
  // Catching the item does not fire at once; the first pair comes after one interval of 0.2
  // seconds, hence the wait of 0.25.
  EXPECT_TRUE(play->bulletList().empty());
  runSeconds(0.25f);
  ASSERT_EQ(play->bulletList().size(), 2u);
  std::vector<float> xs;
  for (b2Body* bullet : play->bulletList()) {
    xs.push_back(pointsOf(bullet).x);
    EXPECT_FLOAT_EQ(pointsOf(bullet).y, 121);
    EXPECT_EQ(bullet->GetLinearVelocity(), b2Vec2(0, 24));
    const b2Fixture* fixture = bullet->GetFixtureList();
    EXPECT_TRUE(fixture->IsSensor());
    EXPECT_EQ(fixture->GetFilterData().categoryBits, selvo::kBulletFilter.category);
    EXPECT_EQ(fixture->GetFilterData().maskBits, selvo::kBulletFilter.mask);
    EXPECT_EQ(PlayScene::spriteOf(bullet)->getUserData(), nullptr);
  }
  // Sorted so that the test does not depend on which side is fired first. The two bullets start 27
  // points either side of the paddle's 200.
  std::sort(xs.begin(), xs.end());
  EXPECT_FLOAT_EQ(xs[0], 173);
  EXPECT_FLOAT_EQ(xs[1], 227);

  // At 3.05 seconds, 15 volleys of two would make 30 bullets; 28 allows for one volley lost at the
  // end of the time.
  runSeconds(2.8f);
  const size_t fired = play->bulletList().size();
  EXPECT_GE(fired, 28u);
  EXPECT_LE(fired, 30u);
  EXPECT_FALSE(paddleData()->flags & selvo::kPaddleFlagGun);
  EXPECT_FALSE(paddleSprite()->getChildByTag(10)->isVisible());
  runSeconds(1);
  EXPECT_EQ(play->bulletList().size(), fired);
}

// One timer gives about five volleys a second, while a second one left running would give about
// ten, outside the range of 4 to 6. The second catch at 1 second moves the end from 3 to 4
// seconds, checked at 3.9 and 4.1.
TEST_F(ItemsTest, SecondGunItemRestartsTheTimeAndKeepsOneFiringTimer) {
  catchItem(5);
  runSeconds(1);
  catchItem(5);
  const size_t before = play->bulletList().size();
  runSeconds(1);
  const size_t volleys = (play->bulletList().size() - before) / 2;
  EXPECT_GE(volleys, 4u);
  EXPECT_LE(volleys, 6u);
  runSeconds(1.9f);
  EXPECT_TRUE(paddleData()->flags & selvo::kPaddleFlagGun);
  runSeconds(0.2f);
  EXPECT_FALSE(paddleData()->flags & selvo::kPaddleFlagGun);
}

TEST_F(ItemsTest, MagnetWarnsThenLaunchesEveryHeldBallWhenItExpires) {
  play->addBall(100, 142, 9);
  play->addBall(300, 142, 9);
  catchItem(6);
  engine::Node* magnet = paddleSprite()->getChildByTag(20);
  EXPECT_TRUE(magnet->isVisible());
  runSeconds(6.7f);
  EXPECT_EQ(magnet->getNumberOfRunningActions(), 0u);
  runSeconds(0.2f);
  EXPECT_EQ(magnet->getNumberOfRunningActions(), 1u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ballData(i)->state, selvo::kBallHeld);
  runSeconds(1.2f);
  EXPECT_FALSE(paddleData()->flags & selvo::kPaddleFlagMagnet);
  EXPECT_FALSE(magnet->isVisible());
  EXPECT_EQ(magnet->getNumberOfRunningActions(), 0u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ballData(i)->state, selvo::kBallMoving) << i;
    EXPECT_GT(ball(i)->GetLinearVelocity().y, 0) << i;
  }
}

TEST_F(ItemsTest, SizeItemKeepsTheMagnetWorking) {
  catchItem(6);
  runSeconds(1);
  catchItem(4);
  EXPECT_EQ(paddleData()->size, selvo::PADDLEDATA_SIZE_BIG);
  EXPECT_TRUE(paddleData()->flags & selvo::kPaddleFlagMagnet);
  EXPECT_TRUE(paddleSprite()->getChildByTag(20)->isVisible());
  // The flag and the image alone are not enough: the expiry must still be scheduled, or the magnet
  // would stay on and hold balls without end.
  EXPECT_TRUE(play->isScheduled(schedule_selector(PlayScene::setPaddleMagnetExpired)));
  catchItem(3);
  EXPECT_TRUE(paddleData()->flags & selvo::kPaddleFlagMagnet);
}

}  // namespace
