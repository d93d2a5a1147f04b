/*
 * Checks the physics loop of PlayScene and the field its balls move in. A subclass logs the loop's
 * virtual calls in order and counts contacts with the dead line, then tests feed Step() frame
 * times of different lengths or let the engine do so. Step() saves up time, runs fixed steps of
 * 1/60 second with StepEnd() after each, then syncs positions and checks the physics state once
 * per frame. The later tests read wall and sensor fixtures and shoot balls at them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/PhysicsFixtures.h"
#include "game/PlayScene.h"
#include "tests/support/RunningSceneFixture.h"

namespace {

using selvo::PlayScene;

// Records the order of the loop's calls and the contacts of balls with the dead line.
class RecordingPlayScene : public PlayScene {
 public:
  // Builds in two phases like the engine's own create methods: an object whose init() fails is
  // deleted here, otherwise the autorelease pool takes over and a parent must retain it.
  static RecordingPlayScene* create() {
    auto* s = new RecordingPlayScene();
    if (!s->init()) {
      delete s;
      return nullptr;
    }
    s->autorelease();
    return s;
  }
  // The overrides log first and then run the base version, so the scene behaves as usual while
  // being recorded.
  void StepEnd() override {
    calls.push_back("stepEnd");
    PlayScene::StepEnd();
  }
  void syncBodyPos(float dt) override {
    calls.push_back("sync");
    PlayScene::syncBodyPos(dt);
  }
  void checkPhysicsState() override {
    calls.push_back("check");
    PlayScene::checkPhysicsState();
  }
  // Only counts and does not call the base, so contacts have none of their game effects in these
  // tests. Box2D may report the two fixtures in either order, so both bodies are compared.
  void BeginContact(b2Contact* contact) override {
    b2Body* a = contact->GetFixtureA()->GetBody();
    b2Body* b = contact->GetFixtureB()->GetBody();
    if (a == getDeadLineBody() || b == getDeadLineBody()) ++deadLineContacts;
  }
  int stepEnds() const {
    int n = 0;
    for (const std::string& c : calls) n += c == "stepEnd";
    return n;
  }

  std::vector<std::string> calls;
  int deadLineContacts = 0;
};

class PlayWorldTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    RunningSceneFixture::SetUp();
    play = RecordingPlayScene::create();
    ASSERT_NE(play, nullptr);
    scene->addChild(play);
    // Creating and attaching the scene may already have logged calls; the tests count from here.
    play->calls.clear();
  }

  // A ball as the game makes it: a bullet circle of 9 points that only its velocity moves.
  b2Body* addBall(float x, float y, b2Vec2 velocity) {
    // Position is given in points and converted to metres, while velocity is already in metres per
    // second. The world owns the returned body.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Bullets get continuous collision against moving bodies too, so fast balls do not tunnel
    // through them.
    def.bullet = true;
    def.position.Set(x * selvo::kMetresPerPoint, y * selvo::kMetresPerPoint);
    b2Body* body = play->getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 9 * selvo::kMetresPerPoint;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1;
    // No friction and full restitution, so the ball itself takes no speed out of a bounce.
    fixture.friction = 0;
    fixture.restitution = 1;
    // Box2D lets two fixtures touch only if each mask accepts the other's category, so both values
    // must be the game's own.
    fixture.filter.categoryBits = selvo::kBallFilter.category;
    fixture.filter.maskBits = selvo::kBallFilter.mask;
    body->CreateFixture(&fixture);
    body->SetLinearVelocity(velocity);
    return body;
  }

  RecordingPlayScene* play = nullptr;
};

// Half a second is 30 steps of 1/60. The log must hold 30 stepEnd entries, then one sync and one
// check, 32 in all.
TEST_F(PlayWorldTest, HalfSecondFrameRunsThirtyStepsEachFollowedByStepEnd) {
  play->Step(0.5f);
  ASSERT_EQ(play->calls.size(), 32u);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(play->calls[i], "stepEnd");
  EXPECT_EQ(play->calls[30], "sync");
  EXPECT_EQ(play->calls[31], "check");
  EXPECT_NEAR(play->getStepAccumulator(), 0, 1e-4);
}

// Two seconds would be 120 steps. The loop stops at 60 and throws the other second away, so a long
// stall does not carry over into the following frames.
TEST_F(PlayWorldTest, LongFrameIsCappedAtSixtyStepsAndDropsTheRest) {
  play->Step(2.0f);
  EXPECT_EQ(play->stepEnds(), 60);
  EXPECT_NEAR(play->getStepAccumulator(), 0, 1e-4);
}

// 0.01 s is shorter than a step of about 0.0167 s, so nothing is simulated yet. The second frame
// brings the sum to 0.02 s: one step runs and about 0.0033 s stays for later.
TEST_F(PlayWorldTest, ShortFramesAccumulateButStillSyncAndCheck) {
  play->Step(0.01f);
  EXPECT_EQ(play->stepEnds(), 0);
  EXPECT_EQ(play->calls, (std::vector<std::string>{"sync", "check"}));
  EXPECT_FLOAT_EQ(play->getStepAccumulator(), 0.01f);
  play->Step(0.01f);
  EXPECT_EQ(play->stepEnds(), 1);
  EXPECT_NEAR(play->getStepAccumulator(), 0.02f - 1.0f / 60, 1e-6);
}

TEST_F(PlayWorldTest, EngineFramesStepOncePerSixtiethOfASecond) {
  frames(60);
  EXPECT_EQ(play->stepEnds(), 60);
}

// Freezing stops the whole loop, including the sync and the check that run even in frames without
// a step.
TEST_F(PlayWorldTest, FrozenStepDoesNothing) {
  b2Body* ball = addBall(240, 300, b2Vec2(3, 4));
  const b2Vec2 before = ball->GetPosition();
  play->setStepFreeze(true);
  frames(30);
  EXPECT_TRUE(play->calls.empty());
  EXPECT_EQ(ball->GetPosition(), before);
}

TEST_F(PlayWorldTest, SettingsAreTheGameTuning) {
  const selvo::PhysicsSettings& s = play->getPhysicsSettings();
  EXPECT_EQ(s.velocityIterations, 32);
  EXPECT_EQ(s.positionIterations, 16);
  EXPECT_EQ(s.drawShapes, 1);
  EXPECT_EQ(s.enableSubStepping, 0);
  EXPECT_TRUE(play->isDebugDraw());
  EXPECT_EQ(play->getWorld()->GetGravity(), b2Vec2(0, 0));
}

// The floor runs from right to left, from x 477 to x 3. Box2D's one-sided chains push towards the
// right of their direction, which here is up into the field. Reversing the points would leave the
// walls open from inside.
TEST_F(PlayWorldTest, WallLoopStartsWithTheFloorEdgeAndKeepsItsFilter) {
  b2Fixture* wall = play->getWallFixture();
  ASSERT_NE(wall, nullptr);
  auto* chain = static_cast<b2ChainShape*>(wall->GetShape());
  ASSERT_EQ(wall->GetType(), b2Shape::e_chain);
  b2EdgeShape first;
  chain->GetChildEdge(&first, 0);
  EXPECT_FLOAT_EQ(first.m_vertex1.y, 0);
  EXPECT_FLOAT_EQ(first.m_vertex2.y, 0);
  EXPECT_FLOAT_EQ(first.m_vertex1.x, 477 * selvo::kMetresPerPoint);
  EXPECT_FLOAT_EQ(first.m_vertex2.x, 3 * selvo::kMetresPerPoint);
  EXPECT_EQ(wall->GetFilterData().categoryBits, 0x1000);
  EXPECT_EQ(wall->GetFilterData().maskBits, 0x003A);
  EXPECT_FLOAT_EQ(wall->GetRestitution(), 0.98f);
  EXPECT_FALSE(wall->IsSensor());
  b2Fixture* dead = play->getDeadLineBody()->GetFixtureList();
  ASSERT_NE(dead, nullptr);
  // A sensor reports contacts without pushing, so balls pass through the dead line.
  EXPECT_TRUE(dead->IsSensor());
  EXPECT_EQ(dead->GetFilterData().categoryBits, 0x0100);
  EXPECT_EQ(dead->GetFilterData().maskBits, 0x005A);
}

TEST_F(PlayWorldTest, BallsAtAnyAngleAndSpeedStayInsideTheField) {
  // Box2D chains collide only from one side; a loop wound the wrong way lets balls out.
  std::vector<b2Body*> balls;
  // 52 angles at 4 speeds make 208 balls, spread over a grid of starting points. Angle 49, for
  // instance, starts at x 60 + 1 * 70 = 130 and y 80 + 4 * 60 = 320.
  for (int angle = 0; angle < 360; angle += 7) {
    for (float speed : {5.0f, 12.0f, 25.0f, 40.0f}) {
      const float radians = static_cast<float>(angle) * static_cast<float>(M_PI) / 180;
      balls.push_back(addBall(60 + (angle % 6) * 70, 80 + (angle % 9) * 60,
                              b2Vec2(speed * std::cos(radians), speed * std::sin(radians))));
    }
  }
  const float minX = 3 * selvo::kMetresPerPoint, maxX = 477 * selvo::kMetresPerPoint;
  const float maxY = 641 * selvo::kMetresPerPoint;
  // 50 seconds of play, sampled every 50 frames. Without gravity an escaped ball keeps flying
  // away, so a later sample still catches it.
  for (int frame = 0; frame < 3000; ++frame) {
    play->Step(1.0f / 60);
    if (frame % 50 != 0) continue;
    for (b2Body* ball : balls) {
      const b2Vec2 p = ball->GetPosition();
      ASSERT_GE(p.x, minX) << "frame " << frame;
      ASSERT_LE(p.x, maxX) << "frame " << frame;
      ASSERT_GE(p.y, 0.0f) << "frame " << frame;
      ASSERT_LE(p.y, maxY) << "frame " << frame;
    }
  }
}

TEST_F(PlayWorldTest, BallCrossingTheDeadLineTouchesItsSensor) {
  // Falls from y 120 at 10 metres per second. It may bounce off the floor and cross again, hence
  // at least one contact.
  addBall(240, 120, b2Vec2(0, -10));
  for (int i = 0; i < 60; ++i) play->Step(1.0f / 60);
  EXPECT_GE(play->deadLineContacts, 1);
}

}  // namespace
