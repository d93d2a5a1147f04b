// The physics world of the play scene: creation, the fixed-step loop, removal of
// queued bodies after each step, and teardown.
#include <cmath>

#include "game/PhysicsCategories.h"
#include "game/PlayScene.h"
#include "render/Renderer.h"
#include "scene/Node.h"

namespace selvo {

namespace {

// Both loops are wound clockwise: Box2D's chain edges collide only from the right of
// their direction, and the first edge must stay the one along y = 0.
constexpr engine::Vec2 kWallLoop[] = {{kFieldRight, kFieldFloor},
                                      {kFieldLeft, kFieldFloor},
                                      {kFieldLeft, kFieldCeiling},
                                      {kFieldRight, kFieldCeiling}};
constexpr engine::Vec2 kDeadLineLoop[] = {{kFieldRight, kFieldFloor},
                                          {kFieldLeft, kFieldFloor},
                                          {kFieldLeft, kDeadLineTop},
                                          {kFieldRight, kDeadLineTop}};
constexpr int kLoopPoints = 4;

// Guards the step count against float rounding of dt (0.5 s must give 30 steps).
constexpr float kStepRoundingSlack = 1e-4f;

b2Fixture* addBoundaryLoop(b2Body* body, const engine::Vec2 (&points)[kLoopPoints], bool sensor,
                           const CollisionFilter& filter) {
  b2Vec2 metres[kLoopPoints];
  for (int i = 0; i < kLoopPoints; ++i)
    metres[i].Set(points[i].x * kMetresPerPoint, points[i].y * kMetresPerPoint);
  b2ChainShape chain;
  chain.CreateLoop(metres, kLoopPoints);
  b2FixtureDef def;
  def.shape = &chain;
  def.friction = kBoundaryFriction;
  def.restitution = kBoundaryRestitution;
  def.density = kBoundaryDensity;
  def.isSensor = sensor;
  def.filter.categoryBits = filter.category;
  def.filter.maskBits = filter.mask;
  return body->CreateFixture(&def);
}

void destroyBodyWithSprite(b2World* world, b2Body* body) {
  if (auto* sprite = reinterpret_cast<engine::Node*>(body->GetUserData().pointer))
    sprite->removeFromParentAndCleanup(true);
  world->DestroyBody(body);
}

}  // namespace

void PlayScene::selvo_world_init() {
  m_debugDraw = 1;
  m_stepAccumulator = 0;
  m_debugDrawer = new PhysicsDebugDraw(kPointsPerMetre);

  m_world = new b2World(b2Vec2(0, 0));
  m_world->SetAutoClearForces(true);
  m_world->SetWarmStarting(true);
  m_world->SetAllowSleeping(false);
  m_world->SetContinuousPhysics(true);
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
}

void PlayScene::createFieldBoundaries() {
  b2BodyDef def;
  def.type = b2_staticBody;
  m_wallBody = m_world->CreateBody(&def);
  m_wallFixture = addBoundaryLoop(m_wallBody, kWallLoop, false, kWallFilter);
  m_deadLineBody = m_world->CreateBody(&def);
  addBoundaryLoop(m_deadLineBody, kDeadLineLoop, true, kDeadLineFilter);
}

void PlayScene::selvo_world_destroy() {
  if (!m_world) return;
  m_wallBody->DestroyFixture(m_wallFixture);
  m_wallFixture = nullptr;
  m_world->DestroyBody(m_wallBody);
  m_wallBody = nullptr;
  m_world->DestroyBody(m_deadLineBody);
  m_deadLineBody = nullptr;
  if (m_paddleBody) {
    destroyBodyWithSprite(m_world, m_paddleBody);
    m_paddleBody = nullptr;
  }
  for (auto* lists : {&m_ballList, &m_blockList, &m_fixedBlockList, &m_itemList, &m_bulletList}) {
    for (b2Body* body : **lists) destroyBodyWithSprite(m_world, body);
  }
  for (auto* list : {&m_ballList, &m_ballRemoveList, &m_blockList, &m_blockRemoveList,
                     &m_fixedBlockList, &m_fixedBlockRemoveList, &m_itemList, &m_itemFallList,
                     &m_itemCatchList, &m_bulletList, &m_bulletRemoveList})
    list->reset();
  delete m_world;
  m_world = nullptr;
  delete m_debugDrawer;
  m_debugDrawer = nullptr;
}

void PlayScene::Step(float dt) {
  if (m_stepFreeze) return;

  const uint32 flags =
      m_settings.drawShapes * b2Draw::e_shapeBit + m_settings.drawJoints * b2Draw::e_jointBit +
      m_settings.drawAABBs * b2Draw::e_aabbBit + m_settings.drawPairs * b2Draw::e_pairBit +
      m_settings.drawCOMs * b2Draw::e_centerOfMassBit;
  m_debugDrawer->SetFlags(flags);
  m_world->SetWarmStarting(m_settings.enableWarmStarting > 0);
  m_world->SetContinuousPhysics(m_settings.enableContinuous > 0);
  m_world->SetSubStepping(m_settings.enableSubStepping > 0);

  const float acc = m_stepAccumulator + dt;
  int steps = static_cast<int>(std::floor(acc / kStepSeconds + kStepRoundingSlack));
  if (steps < 1) {
    m_stepAccumulator = acc;
  } else {
    // The time beyond the cap is dropped: it was subtracted with the uncapped count.
    m_stepAccumulator = std::fmax(0.0f, acc - steps * kStepSeconds);
    if (steps > kMaxStepsPerFrame) steps = kMaxStepsPerFrame;
    for (int i = 0; i < steps; ++i) {
      m_world->Step(kStepSeconds, m_settings.velocityIterations, m_settings.positionIterations);
      StepEnd();
    }
  }
  syncBodyPos(dt);
  checkPhysicsState();
}

void PlayScene::StepEnd() {
  removeQueuedBodies(*m_ballRemoveList, *m_ballList);
  removeQueuedBodies(*m_blockRemoveList, *m_blockList);
  removeQueuedBodies(*m_fixedBlockRemoveList, *m_fixedBlockList);
  removeQueuedBodies(*m_itemFallList, *m_itemList);
  removeQueuedBodies(*m_itemCatchList, *m_itemList);
  removeQueuedBodies(*m_bulletRemoveList, *m_bulletList);
}

void PlayScene::removeQueuedBodies(BodyList& queue, BodyList& owner) {
  // A body can be queued twice in one step (two contacts); it is destroyed once, in
  // the order it was first queued so that runs stay deterministic.
  while (!queue.empty()) {
    b2Body* body = queue.front();
    queue.remove(body);
    owner.remove(body);
    destroyBodyWithSprite(m_world, body);
  }
}

void PlayScene::syncBodyPos(float) {
  auto place = [](b2Body* body) {
    if (auto* sprite = reinterpret_cast<engine::Node*>(body->GetUserData().pointer)) {
      const b2Vec2& p = body->GetPosition();
      sprite->setPosition(p.x * kPointsPerMetre, p.y * kPointsPerMetre);
    }
  };
  if (m_paddleBody) place(m_paddleBody);
  for (BodyList* list : {m_ballList.get(), m_itemList.get(), m_bulletList.get()})
    for (b2Body* body : *list) place(body);
}

void PlayScene::checkPhysicsState() {}

void PlayScene::draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
                     uint32_t flags) {
  KvLayer::draw(renderer, transform, flags);
  if (!m_debugDraw || !renderer.isActive()) return;
  renderer.pushMatrix(transform);
  m_debugDrawer->setRenderer(&renderer);
  m_world->DebugDraw();
  m_debugDrawer->setRenderer(nullptr);
  renderer.popMatrix();
}

}  // namespace selvo
