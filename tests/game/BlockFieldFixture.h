// A play scene of a chosen mode in a running engine scene, with its field emptied, and
// helpers that put balls, items and bullets on it the way the game does (body, sprite,
// record) without relying on the makers of those bodies. Also a hand-made contact so
// tests can feed the contact callbacks directly.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayRecords.h"
#include "game/PlayScene.h"
#include "tests/support/RunningSceneFixture.h"
#include "ui/TiledSprite.h"

namespace blockfield {

// Callbacks of the game's own bodies pass through to PlayScene unchanged. Only contacts between
// the two trigger bodies are caught here.
class TestPlayScene : public selvo::PlayScene {
 public:
  // Runs calls inside one world step, where the contact callbacks take effect: a fresh
  // pair of overlapping trigger bodies makes Box2D call BeginContact while stepping.
  void runInStep(std::function<void()> call) {
    // One of the pair has to be dynamic, as Box2D makes no contact between two static bodies. Both
    // sit at the same point, so they overlap from the start.
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(7, 10);
    b2Body* a = getWorld()->CreateBody(&def);
    def.type = b2_staticBody;
    b2Body* b = getWorld()->CreateBody(&def);
    b2CircleShape circle;
    circle.m_radius = 0.1f;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    // A sensor reports the touch without pushing anything. Its mask holds only the trigger
    // category, so the pair can meet each other but no body of the field.
    fixture.isSensor = true;
    fixture.filter.categoryBits = kTriggerCategory;
    fixture.filter.maskBits = kTriggerCategory;
    a->CreateFixture(&fixture);
    b->CreateFixture(&fixture);
    pending = std::move(call);
    // This steps the bare world, so PlayScene::StepEnd is not called here and tests call it
    // themselves. Moving bodies on the field still advance by 1/60 s.
    getWorld()->Step(1.0f / 60, 8, 3);
    pending = nullptr;
    // Box2D refuses to destroy bodies while it is stepping, so the pair goes only after Step has
    // returned.
    getWorld()->DestroyBody(a);
    getWorld()->DestroyBody(b);
  }
  void BeginContact(b2Contact* contact) override {
    if (contact->GetFixtureA()->GetFilterData().categoryBits != kTriggerCategory) {
      PlayScene::BeginContact(contact);
      return;
    }
    // The world is locked here, so the call must not create or destroy bodies. It may call
    // BeginContact again with other fixtures: those have another category and take the branch
    // above.
    if (pending) pending();
    pending = nullptr;
  }

  // Returns null if init fails. Otherwise the scene is autoreleased, so the caller must add it to
  // a parent to keep it.
  static TestPlayScene* create() {
    auto* s = new TestPlayScene();
    if (!s->init()) {
      delete s;
      return nullptr;
    }
    s->autorelease();
    return s;
  }

 private:
  static constexpr uint16_t kTriggerCategory = 0x4000;
  std::function<void()> pending;
};

// Box2D makes contacts itself; this one only carries the two fixtures to a callback.
class TestContact : public b2Contact {
 public:
  TestContact(b2Fixture* a, b2Fixture* b) : b2Contact(a, 0, b, 0) {}
  // Nothing computes a manifold for this contact, so a callback given it can rely only on the
  // fixtures.
  void Evaluate(b2Manifold*, const b2Transform&, const b2Transform&) override {}
};

class BlockFieldFixture : public RunningSceneFixture {
 protected:
  // Resources come from an empty folder of the test's own (where a test may put a stage
  // file) and the built images.
  void SetUp() override {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    savedRoot = files->getResourceRoot();
    savedPaths = files->getSearchPaths();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite and test names make the folder unique to the test, so tests running side by side
    // do not share files. Leftovers of an earlier run are deleted first.
    resourceDir = std::filesystem::path(::testing::TempDir()) /
                  (std::string("blockfield_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(resourceDir);
    std::filesystem::create_directories(resourceDir / "raw");
    files->setResourceRoot(resourceDir.string());
    files->setSearchPaths({std::string(SELVO_ASSETS_DIR) + "/gfx/game/small/"});
    // The base SetUp comes last, when the resource root and the search paths are already in place.
    RunningSceneFixture::SetUp();
  }

  void startScene(int mode, int stage = 0) {
    // Mode and stage are static members shared by all play scenes, so they are saved for TearDown
    // and set before the scene is created.
    savedMode = selvo::PlayScene::m_gamemode;
    savedStage = selvo::PlayScene::m_stageIdx;
    selvo::PlayScene::m_gamemode = mode;
    selvo::PlayScene::m_stageIdx = stage;
    play = TestPlayScene::create();
    ASSERT_NE(play, nullptr);
    scene->addChild(play);
  }

  void TearDown() override {
    // The running scene goes first, while its folder and paths still exist. The shared settings
    // are restored after it.
    RunningSceneFixture::TearDown();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(savedRoot);
    files->setSearchPaths(savedPaths);
    std::filesystem::remove_all(resourceDir);
    selvo::PlayScene::m_gamemode = savedMode;
    selvo::PlayScene::m_stageIdx = savedStage;
  }

  // No blocks, no balls, fresh counters.
  void clearField() {
    play->removeAllBlockBody();
    play->removeAllFixedBlockBody();
    play->removeAllItemBody();
    play->removeAllBulletBody();
    // destroyWithRecord leaves the list alone, so looping over it is fine, but the list then holds
    // dead pointers until it is cleared on the next line.
    for (b2Body* ball : play->ballList()) destroyWithRecord<selvo::BALLDATA>(ball);
    play->ballList().clear();
    selvo::GameData* game = play->getGameData();
    // Resetting the counters makes the totals that tests expect independent of blocks the scene
    // started with.
    game->addedCount = game->destroyedCount = game->totalBlockValue = 0;
    game->advanceStarted = false;
    game->destroyedSinceAdvance = 0;
    game->survivalScore = game->stageScore = 0;
  }

  template <typename Record>
  void destroyWithRecord(b2Body* body) {
    // The record is reached through the body's sprite, so the order is record, sprite, body.
    // Removing the sprite first would lose the way to the record.
    delete selvo::PlayScene::recordOf<Record>(body);
    if (engine::Node* sprite = selvo::PlayScene::spriteOf(body))
      sprite->removeFromParentAndCleanup(true);
    play->getWorld()->DestroyBody(body);
  }

  // Positions are in points and the velocity is in metres per second. Box2D copies the shape, so
  // callers may pass a local one. The record may be null.
  b2Body* makeBody(float x, float y, const b2Shape& shape, const selvo::CollisionFilter& filter,
                   selvo::BodyRecord* record, b2Vec2 velocity) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Continuous collision keeps a fast body from jumping through another moving body within one
    // step.
    def.bullet = true;
    def.position.Set(x * selvo::kMetresPerPoint, y * selvo::kMetresPerPoint);
    b2Body* body = play->getWorld()->CreateBody(&def);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    // Without friction and with full restitution, a body leaves a bounce without losing speed.
    fixture.friction = 0;
    fixture.restitution = 1;
    fixture.filter.categoryBits = filter.category;
    fixture.filter.maskBits = filter.mask;
    body->CreateFixture(&fixture);
    body->SetLinearVelocity(velocity);
    engine::Sprite* sprite = engine::Sprite::create();
    // The links run from body to sprite to record, and spriteOf and recordOf follow them. The body
    // itself holds no direct pointer to the record.
    sprite->setUserData(record);
    sprite->setPosition(x, y);
    play->addChild(sprite);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
    return body;
  }

  b2Body* addBall(float x, float y, b2Vec2 velocity, bool fire = false) {
    auto* record = new selvo::BALLDATA;
    record->state = selvo::kBallMoving;
    record->flags = fire ? 1 | selvo::kBallFlagFire : 1;
    // The record's radius is in points and must match the circle below, which is the same 9
    // converted to metres.
    record->radius = 9;
    b2CircleShape circle;
    circle.m_radius = 9 * selvo::kMetresPerPoint;
    b2Body* ball = makeBody(x, y, circle, selvo::kBallFilter, record, velocity);
    play->ballList().push_back(ball);
    return ball;
  }

  b2Body* addItem(float x, float y, b2Vec2 velocity) {
    auto* record = new selvo::ITEMDATA;
    record->code = 2;
    record->x = x;
    record->y = y;
    b2PolygonShape box;
    // SetAsBox takes half sizes, so the item is 36 by 18 points.
    box.SetAsBox(18 * selvo::kMetresPerPoint, 9 * selvo::kMetresPerPoint);
    b2Body* item = makeBody(x, y, box, selvo::kItemFilter, record, velocity);
    play->itemList().push_back(item);
    return item;
  }

  b2Body* addBullet(float x, float y, b2Vec2 velocity) {
    b2PolygonShape box;
    box.SetAsBox(2 * selvo::kMetresPerPoint, 5 * selvo::kMetresPerPoint);
    // Bullets have no record, so code that handles them must not expect one.
    b2Body* bullet = makeBody(x, y, box, selvo::kBulletFilter, nullptr, velocity);
    play->bulletList().push_back(bullet);
    return bullet;
  }

  // The block whose record sits in a given cell, or null.
  b2Body* blockAt(int column, int row) {
    // Only breakable blocks are searched. A fixed block in the cell is not found and gives null.
    for (b2Body* body : play->blockList()) {
      const auto* record = selvo::PlayScene::recordOf<selvo::BLOCKDATA>(body);
      if (record && record->column == column && record->row == row) return body;
    }
    return nullptr;
  }

  static selvo::BLOCKDATA* blockData(b2Body* body) {
    return selvo::PlayScene::recordOf<selvo::BLOCKDATA>(body);
  }

  // Returns -1 both for a plain sprite and for a body without a sprite.
  static int tileOf(b2Body* body) {
    auto* tiled = dynamic_cast<TiledSprite*>(selvo::PlayScene::spriteOf(body));
    return tiled ? tiled->getTileIndex() : -1;
  }

  // Only pointers are compared and the body is never read, so this may be asked about a body that
  // has been destroyed.
  static bool contains(const selvo::BodyList& list, const b2Body* body) {
    return std::find(list.begin(), list.end(), body) != list.end();
  }

  // The scene tree keeps this alive after startScene, so the fixture does not delete it.
  TestPlayScene* play = nullptr;
  std::filesystem::path resourceDir;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
  int savedMode = 0;
  int savedStage = 0;
};

}  // namespace blockfield
