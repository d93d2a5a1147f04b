/*
 * Checks what happens when balls, bullets and items touch blocks, walls, the paddle and the dead
 * line. Tests call the collide handlers directly, pass hand-made contacts through beginContact and
 * endContact inside a world step, or let play->Step run the real physics. The callbacks set
 * velocities, counts and alive marks at once, but removal waits for StepEnd, because Box2D does
 * not allow bodies to be destroyed during a step. A test therefore looks at records before StepEnd
 * and at the lists and the stage score after it. The last test mixes every kind of body and checks
 * that the lists and the world agree.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/game/ContactFixture.h"

namespace {

using selvo::BLOCKDATA;
using selvo::GameData;
using selvo::PlayScene;

class ContactsTest : public blockfield::ContactFixture {
 protected:
  void SetUp() override {
    ContactFixture::SetUp();
    startScene(GameData::kModeStage);
    clearField();
  }
  // Destroys a one-hit block in a cell with the given ball and returns its score.
  int destroyOneHitBlock(b2Body* ball, int column, int row = 4) {
    EXPECT_TRUE(play->addBlockBox(2, 1, column, row, 21, 9));
    b2Body* block = blockAt(column, row);
    // No block can score -1, so a failed creation also fails the caller's comparison.
    if (!block) return -1;
    play->onBlockBodyCollide(ball, block);
    // The score is read before StepEnd, which removes the block and its record with it.
    const int score = blockData(block)->score;
    play->StepEnd();
    return score;
  }
};

TEST_F(ContactsTest, ComboMultipliesUpToFiveAndTenFromTheEleventhBlock) {
  ASSERT_NE(play->getPaddleBody(), nullptr) << "the scene has made no paddle";
  b2Body* ball = addBall(240, 300, b2Vec2(0, 10));
  // The first five blocks climb from 1 to 5, blocks six to ten stay at 5, and from the eleventh on
  // it is 10.
  const std::vector<int> multipliers = {1, 2, 3, 4, 5, 5, 5, 5, 5, 5, 10, 10};
  // There are 11 columns, so the twelfth block goes back to column 0. That cell is free again
  // because the helper ran StepEnd after each block.
  for (size_t i = 0; i < multipliers.size(); ++i)
    EXPECT_EQ(destroyOneHitBlock(ball, static_cast<int>(i % 11)), 100 * multipliers[i])
        << "block " << i + 1;
  play->onPaddleBodyCollide(ball, play->getPaddleBody());
  EXPECT_EQ(destroyOneHitBlock(ball, 0, 8), 100) << "the paddle resets the combo";
}

TEST_F(ContactsTest, DestroyedBlockScoresOnceFromItsInitialHitPoints) {
  b2Body* ball = addBall(240, 300, b2Vec2(0, 10));
  ASSERT_TRUE(play->addBlockBox(1, 3, 0, 4, 21, 9));
  b2Body* grey = blockAt(0, 4);
  // With no StepEnd between the hits the dead block stays reachable, which is what allows the
  // fourth hit below.
  for (int i = 0; i < 3; ++i) play->onBlockBodyCollide(ball, grey);
  // Three initial hit points times 100 times a combo of 1 give 300. Had each hit raised the combo,
  // the score would be higher.
  EXPECT_EQ(blockData(grey)->score, 300) << "the first block of a run counts once";
  EXPECT_EQ(blockData(grey)->alive, 0);
  play->onBlockBodyCollide(ball, grey);
  EXPECT_EQ(play->getGameData()->destroyedCount, 1) << "a dead block is not counted again";
  play->StepEnd();
  EXPECT_EQ(play->getGameData()->stageScore, 300);
}

TEST_F(ContactsTest, FireBallDestroysAtFirstTouchAndPassesThrough) {
  for (int row = 2; row <= 6; ++row) ASSERT_TRUE(play->addBlockBox(1, 3, 5, row, 21, 9));
  // The request only takes effect in StepEnd, which turns the existing blocks into sensors. A
  // solid block would bounce the ball back instead of letting it through.
  play->getGameData()->toSensorRequest = true;
  play->StepEnd();
  for (b2Body* block : play->blockList()) EXPECT_TRUE(fixture(block)->IsSensor());
  // The ball starts below the blocks at x = 239, the centre of column 5, and flies straight up
  // through all five rows.
  b2Body* ball = addBall(24 + 43 * 5, 300, b2Vec2(0, 14.142136f), true);
  // At most two seconds of play. Leaving the loop with the last block reads the velocity while the
  // ball is still on its way up.
  for (int i = 0; i < 120 && !play->blockList().empty(); ++i) play->Step(1.0f / 60);
  EXPECT_TRUE(play->blockList().empty());
  EXPECT_EQ(play->getGameData()->destroyedCount, 5);
  const b2Vec2 v = ball->GetLinearVelocity();
  EXPECT_NEAR(v.x, 0, 1e-3);
  EXPECT_GT(v.y, 14) << "the fire ball keeps going up through the blocks";
  play->getGameData()->toSolidRequest = true;
  ASSERT_TRUE(play->addBlockBox(2, 1, 0, 2, 21, 9));
  // Only the solid request still stands when StepEnd runs, so the new block has to come out solid.
  play->getGameData()->toSensorRequest = false;
  play->StepEnd();
  EXPECT_FALSE(fixture(play->blockList().back())->IsSensor());
}

TEST_F(ContactsTest, FireBallTouchOnBeginBreaksAnyBlockOnce) {
  ASSERT_TRUE(play->addBlockBox(1, 3, 5, 4, 21, 9));
  b2Body* block = blockAt(5, 4);
  b2Body* ball = addBall(240, 300, b2Vec2(3, 4), true);
  // One touch takes all three hit points, and the ball's velocity at that moment is stored in its
  // record for use when the contact ends.
  beginContact(ball, block);
  EXPECT_EQ(blockData(block)->hitPoints, 0);
  EXPECT_EQ(play->getGameData()->destroyedCount, 1);
  const auto* record = PlayScene::recordOf<selvo::BALLDATA>(ball);
  EXPECT_FLOAT_EQ(record->launchVelocityX, 3);
  EXPECT_FLOAT_EQ(record->launchVelocityY, 4);
  // Turning the ball round imitates a bounce off a solid block. The end of the contact must bring
  // back the stored direction and must not count the block again.
  ball->SetLinearVelocity(b2Vec2(-3, -4));
  endContact(block, ball);
  EXPECT_EQ(play->getGameData()->destroyedCount, 1);
  const b2Vec2 v = ball->GetLinearVelocity();
  // The stored velocity (3, 4) has length 5, so its direction is (0.6, 0.8), scaled here to
  // 14.142136.
  EXPECT_NEAR(v.x, 0.6f * 14.142136f, 1e-3) << "the direction from before the touch";
  EXPECT_NEAR(v.y, 0.8f * 14.142136f, 1e-3);
}

TEST_F(ContactsTest, BulletNeedsThreeHitsOnGrey) {
  ASSERT_TRUE(play->addBlockBox(1, 3, 5, 4, 21, 9));
  b2Body* block = blockAt(5, 4);
  for (int hit = 1; hit <= 3; ++hit) {
    b2Body* bullet = addBullet(100, 200 + hit * 20, b2Vec2(0, 10));
    beginContact(bullet, block);
    // The bullet is now reported twice in one step. If it were queued twice, StepEnd would destroy
    // the same body two times.
    play->onBulletBodyCollide(bullet, block, false);  // queued once whatever else it touched
    play->StepEnd();
    // The bullet has been destroyed by now, so only its pointer may be compared.
    EXPECT_FALSE(contains(play->bulletList(), bullet));
    // After the third hit the block is gone, and reading its tile would touch a destroyed body.
    if (hit < 3) {
      EXPECT_EQ(tileOf(block), hit);
      ASSERT_TRUE(contains(play->blockList(), block));
    }
  }
  EXPECT_TRUE(play->blockList().empty());
  EXPECT_EQ(play->getGameData()->destroyedCount, 1);
  EXPECT_EQ(play->getGameData()->stageScore, 300);
}

TEST_F(ContactsTest, BulletIsSpentOnWallsAndFixedBlocks) {
  ASSERT_TRUE(play->addBlockBox(0, 1, 5, 4, 21, 9));
  b2Body* toWall = addBullet(100, 300, b2Vec2(0, 10));
  b2Body* toFixed = addBullet(200, 300, b2Vec2(0, 10));
  // The bullet is the second fixture in one contact and the first in the other. Box2D promises no
  // order, so both must work.
  beginContact(play->getWallBody(), toWall);
  beginContact(toFixed, play->fixedBlockList().back());
  play->StepEnd();
  EXPECT_TRUE(play->bulletList().empty());
  EXPECT_EQ(play->fixedBlockList().size(), 1u);
}

TEST_F(ContactsTest, SameBallOnTheDeadLineTwiceIsRemovedOnce) {
  b2Body* ball = addBall(240, 30, b2Vec2(0, -10));
  b2Body* other = addBall(100, 300, b2Vec2(0, 10));
  // The ball crosses twice before any StepEnd, once in each fixture order, so it could be queued
  // for removal two times.
  endContact(ball, play->getDeadLineBody());
  endContact(play->getDeadLineBody(), ball);
  play->StepEnd();
  EXPECT_EQ(play->ballList().size(), 1u);
  EXPECT_EQ(play->ballList().front(), other);
  // A second StepEnd shows that no entry for the removed ball was left in the queue.
  play->StepEnd();
  EXPECT_EQ(play->ballList().size(), 1u);
}

TEST_F(ContactsTest, ItemIsAppliedOrDroppedOnce) {
  b2Body* item = addItem(240, 40, b2Vec2(0, -5));
  // Without a paddle the dead line takes its place, so the test covers either way an item can end.
  b2Body* first = play->getPaddleBody() ? play->getPaddleBody() : play->getDeadLineBody();
  beginContact(item, first);
  // The first contact clears the mark at once. The contacts that follow find the item dead, so it
  // is neither applied nor queued again.
  EXPECT_EQ(PlayScene::recordOf<selvo::ITEMDATA>(item)->alive, 0);
  beginContact(play->getDeadLineBody(), item);
  beginContact(item, play->getWallBody());
  play->StepEnd();
  EXPECT_TRUE(play->itemList().empty());
}

TEST_F(ContactsTest, ShallowAngleFixOnLeavingAWall) {
  struct Case {
    b2Vec2 before;
    b2Vec2 direction;  // expected, before the rescale to the game speed
  };
  // A flat angle gets its vertical part doubled, 0.5 to 1 or -1 to -2, while (10, 3) is steep
  // enough to stay as it is. A velocity too small to have a usable direction is replaced by the
  // direction (1, 2).
  const std::vector<Case> cases = {
      {{10, 0.5f}, {10, 1}},
      {{-10, -1}, {-10, -2}},
      // No vertical speed to double: it leaves downwards at the least vertical share, or
      // it would go sideways for ever.
      {{10, 0},
       {std::sqrt(1 - selvo::kMinVerticalShare * selvo::kMinVerticalShare),
        -selvo::kMinVerticalShare}},
      {{10, 3}, {10, 3}},
      {{1e-9f, 1e-9f}, {1, 2}},
      // Straight up and down: tilted towards the middle (the ball is at the middle, so
      // to the left), or it could bounce between a fixed block and the ceiling for ever.
      {{0, 5}, {-1, 5}},
      {{0.1f, -5}, {-1, -5}},
  };
  b2Body* ball = addBall(240, 300, b2Vec2(0, 0));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.before.x) + "," + std::to_string(c.before.y));
    ball->SetLinearVelocity(c.before);
    endContact(ball, play->getWallBody());
    // Only the direction is compared with the table. For (10, 1) it is about (0.995, 0.0995),
    // which is then multiplied by the default speed.
    b2Vec2 expected = c.direction;
    expected.Normalize();
    expected *= selvo::kDefaultBallSpeed;
    EXPECT_NEAR(ball->GetLinearVelocity().x, expected.x, 1e-3);
    EXPECT_NEAR(ball->GetLinearVelocity().y, expected.y, 1e-3);
  }
  // A zero vector has no direction to scale, so it must be left as it is.
  ball->SetLinearVelocity(b2Vec2(0, 0));
  endContact(ball, play->getWallBody());
  EXPECT_EQ(ball->GetLinearVelocity().Length(), 0) << "a ball at rest is not given a speed";
}

TEST_F(ContactsTest, SpeedIsBroughtToTheStoredSpeed) {
  play->getGameData()->ballSpeed = 11;
  ASSERT_TRUE(play->addBlockBox(2, 1, 5, 4, 21, 9));
  b2Body* ball = addBall(240, 300, b2Vec2(6, 8));
  // An ordinary ball counts its hit when the contact ends, so this one call both rescales the
  // speed and destroys the block. The velocity (6, 8) has length 10, and bringing it to 11 gives
  // (6.6, 8.8).
  endContact(ball, blockAt(5, 4));
  EXPECT_NEAR(ball->GetLinearVelocity().x, 6.6f, 1e-4);
  EXPECT_NEAR(ball->GetLinearVelocity().y, 8.8f, 1e-4);
  EXPECT_EQ(play->getGameData()->destroyedCount, 1);
}

TEST_F(ContactsTest, PaddleSteersByWhereTheBallMeetsIt) {
  b2Body* paddle = play->getPaddleBody();
  ASSERT_NE(paddle, nullptr) << "the scene has made no paddle";
  const auto* record = PlayScene::recordOf<selvo::PADDLEDATA>(paddle);
  ASSERT_NE(record, nullptr);
  const float px = paddle->GetPosition().x * selvo::kPointsPerMetre;
  const float py = paddle->GetPosition().y * selvo::kPointsPerMetre;
  const float half = record->width / 2;
  struct Case {
    float offset;  // in paddle half-widths
    float d;
  };
  // The offset 1.5 lies beyond the paddle's end and is held at 1 for steering.
  for (const Case& c : std::vector<Case>{{0, 0}, {0.5f, 0.5f}, {-1, -1}, {1.5f, 1}}) {
    SCOPED_TRACE(c.offset);
    b2Body* ball = addBall(px + c.offset * half, py + 19, b2Vec2(3, -4));
    play->onPaddleBodyCollide(ball, paddle);
    // A hit in the centre gives (0.1, 1), nearly straight up. At d = 0.5 it is (0.55, 0.65), and
    // at the left end (-0.8, 0.3), so the ball leaves flatter towards the ends.
    b2Vec2 expected(0.9f * c.d + 0.1f, 1 - 0.7f * std::fabs(c.d));
    expected.Normalize();
    // The paddle keeps the speed the ball came in with, the length 5 of (3, -4), and does not
    // bring it to the game's speed.
    expected *= 5;
    EXPECT_NEAR(ball->GetLinearVelocity().x, expected.x, 1e-3);
    EXPECT_NEAR(ball->GetLinearVelocity().y, expected.y, 1e-3);
    // The record keeps the offset as measured, so 1.5 is stored although steering used 1.
    EXPECT_NEAR(PlayScene::recordOf<selvo::BALLDATA>(ball)->offsetOnPaddle, c.offset, 1e-3);
  }
}

// Many bodies of every kind at once over a few thousand steps: every list must only hold
// live bodies of its kind, once, and every body in the world must be in a list.
TEST_F(ContactsTest, LongPlayWithEveryKindOfBodyStaysConsistent) {
  play->loadStageData(0);
  std::vector<b2Body*> fixedWalls = {play->getWallBody(), play->getDeadLineBody()};
  int spawned = 0;
  for (int frame = 0; frame < 3000; ++frame) {
    // Lost balls are replaced before each step. Every second one is a fire ball, and start
    // positions and sideways speeds, from 3 to -3, vary with the count.
    while (play->ballList().size() < 3) {
      const bool fire = (spawned++ % 2) == 0;
      addBall(60 + 40 * (spawned % 9), 160, b2Vec2(3.0f - spawned % 7, 12), fire);
    }
    if (frame % 7 == 0) {
      const float x = 40 + static_cast<float>((frame * 37) % 400);
      // If the scene does not make the bullet, the fixture's own takes its place, so bullets keep
      // coming. Items below are handled the same way.
      if (!play->addBulletBox(x, 140, 2, 5)) addBullet(x, 140, b2Vec2(0, 15));
    }
    if (frame % 29 == 0) {
      const float x = 40 + static_cast<float>((frame * 53) % 400);
      if (!play->addItemBox(frame % 7, x, 400, 18, 9)) addItem(x, 400, b2Vec2(0, -4));
    }
    // The requests alternate every 100 frames, so blocks spend about half of the run as sensors
    // and half solid.
    if (frame % 200 == 0) play->getGameData()->toSensorRequest = true;
    if (frame % 200 == 100) play->getGameData()->toSolidRequest = true;
    if (play->blockList().empty() && play->fixedBlockList().empty()) play->loadStageData(0);
    play->Step(1.0f / 60);

    if (frame % 100 != 99) continue;
    std::set<b2Body*> world;
    for (b2Body* b = play->getWorld()->GetBodyList(); b; b = b->GetNext()) world.insert(b);
    // The two walls and the paddle are in no list, so they are counted here from the start.
    size_t listed = fixedWalls.size() + (play->getPaddleBody() ? 1 : 0);
    struct Kind {
      selvo::BodyList* list;
      uint16_t category;
    };
    const std::vector<Kind> kinds = {{&play->ballList(), selvo::kBallFilter.category},
                                     {&play->blockList(), selvo::kBlockFilter.category},
                                     {&play->fixedBlockList(), selvo::kFixedBlockFilter.category},
                                     {&play->itemList(), selvo::kItemFilter.category},
                                     {&play->bulletList(), selvo::kBulletFilter.category}};
    std::set<b2Body*> seen;
    for (const Kind& kind : kinds) {
      for (b2Body* body : *kind.list) {
        // Membership in the world is checked before the body is used, because reading a destroyed
        // one would be undefined.
        ASSERT_TRUE(world.count(body)) << "a listed body is gone, frame " << frame;
        // One set serves all five lists, so a body that sits in two different lists is caught as
        // well as a repeat within one.
        ASSERT_TRUE(seen.insert(body).second) << "listed twice, frame " << frame;
        ASSERT_EQ(body->GetFixtureList()->GetFilterData().categoryBits, kind.category);
      }
      listed += kind.list->size();
    }
    for (b2Body* block : play->blockList()) {
      const BLOCKDATA* record = blockData(block);
      ASSERT_NE(record, nullptr);
      ASSERT_TRUE(record->alive) << "a destroyed block outlived its step, frame " << frame;
    }
    // Each listed body is known to be alive and unique by now, so equal sizes leave no room for a
    // body that no list holds.
    ASSERT_EQ(world.size(), listed) << "a body in no list, frame " << frame;
  }
  // Without any destroyed block the checks above could pass on a run in which nothing ever met.
  EXPECT_GT(play->getGameData()->destroyedCount, 0);
}

}  // namespace
