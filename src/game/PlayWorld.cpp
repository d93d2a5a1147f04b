// The physics world of the play scene: creation, the fixed-step loop, removal of
// queued bodies after each step, and teardown.
#include <cmath>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

// Both loops are wound clockwise: Box2D's chain edges collide only from the right of
// their direction, and the first edge must stay the one along y = 0.
constexpr engine::Vec2 kWallLoop[] = {{kFieldRight, kFieldFloor},
                                      {kFieldLeft, kFieldFloor},
                                      {kFieldLeft, kFieldCeiling},
                                      {kFieldRight, kFieldCeiling}};
// The loop shares the floor and both side lines with the wall but closes at kDeadLineTop instead
// of the ceiling.
constexpr engine::Vec2 kDeadLineLoop[] = {{kFieldRight, kFieldFloor},
                                          {kFieldLeft, kFieldFloor},
                                          {kFieldLeft, kDeadLineTop},
                                          {kFieldRight, kDeadLineTop}};
constexpr int kLoopPoints = 4;

// Guards the step count against float rounding of dt (0.5 s must give 30 steps).
constexpr float kStepRoundingSlack = 1e-4f;
// The same for the battle's tick: six frames of 1/60 s make one.
constexpr float kTickRoundingSlack = 1e-5f;

// Points become metres before the chain is built, because Box2D works in metres. The chain can be
// a local, since a Box2D fixture keeps its own clone of the shape.
b2Fixture* addBoundaryLoop(b2Body* body, const engine::Vec2 (&points)[kLoopPoints], bool sensor,
                           const CollisionFilter& filter) {
  b2Vec2 metres[kLoopPoints];
  for (int i = 0; i < kLoopPoints; ++i)
    metres[i].Set(points[i].x * kMetresPerPoint, points[i].y * kMetresPerPoint);
  b2ChainShape chain;
  // CreateLoop joins the last point back to the first, so four points give four edges and the
  // first must not be repeated.
  chain.CreateLoop(metres, kLoopPoints);
  return addFixture(body, chain, kSmoothMaterial, filter, sensor);
}

}  // namespace

void PlayScene::selvo_world_init() {
  m_debugDraw = 1;
  m_stepAccumulator = 0;
  m_debugDrawer = new PhysicsDebugDraw(kPointsPerMetre);

  // There is no gravity, so nothing pulls a body down the field; motion comes from the velocities
  // and forces given to it.
  m_world = new b2World(b2Vec2(0, 0));
  m_world->SetAutoClearForces(true);
  m_world->SetWarmStarting(true);
  m_world->SetAllowSleeping(false);
  m_world->SetContinuousPhysics(true);
  // The world keeps plain pointers to this scene and to the drawer and owns neither, so both must
  // outlive it.
  m_world->SetContactListener(this);
  m_world->SetDebugDraw(m_debugDrawer);

  m_paddleBody = nullptr;
  createFieldBoundaries();

  m_ballList = std::make_unique<BodyList>();
  m_ballRemoveList = std::make_unique<BodyList>();
  m_blockList = std::make_unique<BodyList>();
  m_blockRemoveList = std::make_unique<BodyList>();
  m_fixedBlockList = std::make_unique<BodyList>();
  m_fixedBlockRemoveList = std::make_unique<BodyList>();
  m_itemList = std::make_unique<BodyList>();
  m_itemFallList = std::make_unique<BodyList>();
  m_itemCatchList = std::make_unique<BodyList>();
  m_bulletList = std::make_unique<BodyList>();
  m_bulletRemoveList = std::make_unique<BodyList>();

  addBall(kBallSpawnX, kBallHomeY, kBallRadius);
  addPaddle(kPaddleHomeX - kSpawnShiftX, kPaddleHomeY, kNormalPaddleShape.halfWidth,
            kPaddleHalfHeight);
  buildModeBlocks();
  m_touchBegan = m_touchMoved = m_touchEnded = engine::Vec2();
}

void PlayScene::createFieldBoundaries() {
  b2BodyDef def;
  def.type = b2_staticBody;
  // The default definition puts the body at the origin, so the loop's points are field
  // coordinates. Only the wall's fixture is kept, for teardown to destroy by itself; the dead
  // line's goes with its body.
  m_wallBody = m_world->CreateBody(&def);
  m_wallFixture = addBoundaryLoop(m_wallBody, kWallLoop, false, kWallFilter);
  m_deadLineBody = m_world->CreateBody(&def);
  addBoundaryLoop(m_deadLineBody, kDeadLineLoop, true, kDeadLineFilter);
}

void PlayScene::selvo_world_destroy() {
  // A second call, or one before init, ends here, as m_world is null outside the span between init
  // and destroy.
  if (!m_world) return;
  m_wallBody->DestroyFixture(m_wallFixture);
  m_wallFixture = nullptr;
  m_world->DestroyBody(m_wallBody);
  m_wallBody = nullptr;
  m_world->DestroyBody(m_deadLineBody);
  m_deadLineBody = nullptr;
  if (m_paddleBody) {
    destroyBody(m_paddleBody);
    m_paddleBody = nullptr;
  }
  removeAllOppBlockBox();
  removeAllBallBody();
  removeAllBlockBody();
  removeAllFixedBlockBody();
  removeAllItemBody();
  removeAllBulletBody();
  for (auto* list : {&m_ballList, &m_ballRemoveList, &m_blockList, &m_blockRemoveList,
                     &m_fixedBlockList, &m_fixedBlockRemoveList, &m_itemList, &m_itemFallList,
                     &m_itemCatchList, &m_bulletList, &m_bulletRemoveList})
    list->reset();
  // The world goes before the drawer it points to, and after the bodies, which cannot be used once
  // it is deleted.
  delete m_world;
  m_world = nullptr;
  delete m_debugDrawer;
  m_debugDrawer = nullptr;
}

// Physics runs in every game state, but the clocks and the idle item timer advance only during
// GAME_ST_PLAY. Step comes first, so the state tested is the one the physics leaves behind.
void PlayScene::update(float dt) {
  KvLayer::update(dt);
  Step(dt);
  if (m_gameData->gameState != GAME_ST_PLAY) return;
  const int turn = m_gameData->turnIndex;
  const bool myTimeOver = !m_gameData->myInfo->checkGameTime(turn, dt);
  m_gameData->oppInfo->checkGameTime(turn, dt);
  if (m_gamemode == GameData::kModeStage) {
    m_idleItemTime += dt;
    if (m_idleItemTime >= kIdleItemSeconds) {
      // The count restarts from zero, not from the surplus, so the next idle item needs another
      // full kIdleItemSeconds.
      m_idleItemTime = 0;
      scheduleOnce(schedule_selector(PlayScene::addItemBoxAuto), kIdleItemDelay);
    }
  }
  if (myTimeOver && m_gameData->isMyturn()) setTimeOver();
}

void PlayScene::Step(float dt) {
  // Frozen time is not added to the accumulator, so the world does not catch up after a freeze.
  // Sprite placement and battle ticks stop as well.
  if (m_stepFreeze) return;

  // Each draw setting must be 0 or 1: it is multiplied by its flag bit, and a larger value would
  // set other bits.
  const uint32 flags =
      m_settings.drawShapes * b2Draw::e_shapeBit + m_settings.drawJoints * b2Draw::e_jointBit +
      m_settings.drawAABBs * b2Draw::e_aabbBit + m_settings.drawPairs * b2Draw::e_pairBit +
      m_settings.drawCOMs * b2Draw::e_centerOfMassBit;
  m_debugDrawer->SetFlags(flags);
  m_world->SetWarmStarting(m_settings.enableWarmStarting > 0);
  m_world->SetContinuousPhysics(m_settings.enableContinuous > 0);
  m_world->SetSubStepping(m_settings.enableSubStepping > 0);

  const float acc = m_stepAccumulator + dt;
  // With steps of 1/60 s, 0.04 s gives floor(2.4) = 2 steps and leaves about 0.0067 s for the next
  // frame. The slack can round up to a step slightly longer than acc, hence the clamp of the
  // remainder at zero.
  int steps = static_cast<int>(std::floor(acc / kStepSeconds + kStepRoundingSlack));
  if (steps < 1) {
    m_stepAccumulator = acc;
  } else {
    // The time beyond the cap is dropped: it was subtracted with the uncapped count.
    m_stepAccumulator = std::fmax(0.0f, acc - steps * kStepSeconds);
    if (steps > kMaxStepsPerFrame) steps = kMaxStepsPerFrame;
    for (int i = 0; i < steps; ++i) {
      m_world->Step(kStepSeconds, m_settings.velocityIterations, m_settings.positionIterations);
      // Box2D locks the world during Step, so contact callbacks cannot destroy bodies; queued ones
      // go here, before the next step of the same frame can collide with them again.
      StepEnd();
      keepBallsInPlay();
    }
  }
  // This runs even in a frame without a step, because battle ticks count frame time and not
  // physics steps.
  syncBodyPos(dt);
  checkPhysicsState();
}

void PlayScene::syncBodyPos(float dt) {
  // A battle in play counts its 0.1 s ticks, at most one a frame: each plays one of the
  // opponent's buffered reports and sends one of this side's.
  bool ticked = false;
  const int state = m_gameData->gameState;
  if (m_gamemode == GameData::kModeBattle && (state == GAME_ST_REVIVAL || state == GAME_ST_PLAY)) {
    m_tickAccumulator += dt;
    if (m_tickAccumulator + kTickRoundingSlack >= kBattleTickSeconds) {
      // Subtracting one tick keeps the surplus: a 0.25 s frame plays one tick and leaves 0.15 s,
      // so the next frame ticks again.
      m_tickAccumulator -= kBattleTickSeconds;
      m_tick += 1;
      ticked = true;
      // The opponent's report is played before the sprites are placed, and this side's is sent
      // after, so both fall within the same tick.
      syncBodyPos_OppBuffer();
    }
  }

  // The body's user data must hold an engine::Node pointer or null, since the cast checks nothing.
  // Only the position is copied, not the angle.
  auto place = [](b2Body* body) {
    if (auto* sprite = reinterpret_cast<engine::Node*>(body->GetUserData().pointer)) {
      const b2Vec2& p = body->GetPosition();
      sprite->setPosition(p.x * kPointsPerMetre, p.y * kPointsPerMetre);
    }
  };
  if (m_paddleBody) place(m_paddleBody);
  for (BodyList* list : {m_ballList.get(), m_itemList.get(), m_bulletList.get()})
    for (b2Body* body : *list) place(body);
  if (ticked) reportTick();
}

void PlayScene::visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform,
                      uint32_t parentFlags) {
  KvLayer::visit(renderer, parentTransform, parentFlags);
  if (!isVisible() || !m_debugDraw || !s_showDebugDraw || !renderer.isActive()) return;
  renderer.pushMatrix(parentTransform.concat(getNodeToParentTransform()));
  // The drawer holds the renderer only for this call, so no pointer to it is left between frames.
  m_debugDrawer->setRenderer(&renderer);
  m_world->DebugDraw();
  m_debugDrawer->setRenderer(nullptr);
  renderer.popMatrix();
}

}  // namespace selvo
