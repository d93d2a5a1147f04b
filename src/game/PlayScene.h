// The play scene: one Box2D world on which every mode of the game runs. It owns the
// world, the debug drawer and the lists of bodies; each body's user data is its
// sprite. Contact callbacks only queue bodies; StepEnd removes them between steps.
#pragma once

#include <box2d/box2d.h>

#include <list>
#include <memory>

#include "game/PhysicsDebugDraw.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

namespace selvo {

using BodyList = std::list<b2Body*>;

// Read by every world step.
struct PhysicsSettings {
  int velocityIterations = 32;
  int positionIterations = 16;
  int drawShapes = 1;
  int drawJoints = 0;
  int drawAABBs = 0;
  int drawPairs = 0;
  int drawCOMs = 0;
  int enableWarmStarting = 1;
  int enableContinuous = 1;
  int enableSubStepping = 0;
};

class PlayScene : public KvLayer, public b2ContactListener {
 public:
  static constexpr float kStepSeconds = 1.0f / 60;
  static constexpr int kMaxStepsPerFrame = 60;

  // 0 survival, 1 stage, 2 battle; set by the screen that opens the scene.
  static int m_gamemode;
  // 0-based stage index in stage mode.
  static int m_stageIdx;

  static engine::Scene* scene();
  static PlayScene* create();
  bool init() override;

  void update(float dt) override;
  void Step(float dt);
  virtual void StepEnd();
  virtual void syncBodyPos(float dt);
  virtual void checkPhysicsState();
  void draw(engine::Renderer& renderer, const engine::AffineTransform& transform,
            uint32_t flags) override;

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact*, const b2Manifold*) override {}
  void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

  b2World* getWorld() const { return m_world; }
  b2Fixture* getWallFixture() const { return m_wallFixture; }
  b2Body* getDeadLineBody() const { return m_deadLineBody; }
  const PhysicsSettings& getPhysicsSettings() const { return m_settings; }
  float getStepAccumulator() const { return m_stepAccumulator; }
  void setStepFreeze(bool freeze) { m_stepFreeze = freeze ? 1 : 0; }
  bool isStepFreeze() const { return m_stepFreeze != 0; }
  void setDebugDraw(bool on) { m_debugDraw = on ? 1 : 0; }
  bool isDebugDraw() const { return m_debugDraw != 0; }

  BodyList& ballList() { return *m_ballList; }
  BodyList& blockList() { return *m_blockList; }
  BodyList& fixedBlockList() { return *m_fixedBlockList; }
  BodyList& itemList() { return *m_itemList; }
  BodyList& bulletList() { return *m_bulletList; }

 protected:
  PlayScene();
  ~PlayScene() override;

  void selvo_world_init();
  void selvo_world_destroy();

 private:
  void createFieldBoundaries();
  // Destroys each queued body (once) with its sprite and takes it out of its list.
  void removeQueuedBodies(BodyList& queue, BodyList& owner);

  PhysicsSettings m_settings;
  b2World* m_world = nullptr;
  PhysicsDebugDraw* m_debugDrawer = nullptr;
  float m_stepAccumulator = 0;
  uint8_t m_stepFreeze = 0;
  uint8_t m_debugDraw = 0;

  b2Body* m_wallBody = nullptr;
  b2Fixture* m_wallFixture = nullptr;
  b2Body* m_deadLineBody = nullptr;
  b2Body* m_paddleBody = nullptr;

  std::unique_ptr<BodyList> m_ballList;
  std::unique_ptr<BodyList> m_ballRemoveList;
  std::unique_ptr<BodyList> m_blockList;
  std::unique_ptr<BodyList> m_blockRemoveList;
  std::unique_ptr<BodyList> m_fixedBlockList;
  std::unique_ptr<BodyList> m_fixedBlockRemoveList;
  std::unique_ptr<BodyList> m_itemList;
  std::unique_ptr<BodyList> m_itemFallList;
  std::unique_ptr<BodyList> m_itemCatchList;
  std::unique_ptr<BodyList> m_bulletList;
  std::unique_ptr<BodyList> m_bulletRemoveList;
};

}  // namespace selvo
