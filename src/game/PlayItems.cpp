// The item boxes of stage mode and the power-ups they give: fire ball, three balls, slow
// ball, paddle sizes, the paddle gun with its bullets, and the magnet.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/kvutils.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/PhysicsCategories.h"
#include "game/PlayScene.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr int kItemKinds = 7;
constexpr int kItemCodeBase = 2;
constexpr const char* kItemImages[kItemKinds] = {
    "game/fireball.png", "game/3ball.png", "game/slowball.png", "game/downsize.png",
    "game/upsize.png",   "game/gun.png",   "game/magnet.png",
};
enum ItemCode {
  kCodeFire = 2,
  kCodeThreeBalls = 3,
  kCodeSlow = 4,
  kCodeSmallPaddle = 5,
  kCodeBigPaddle = 6,
  kCodeGun = 7,
  kCodeMagnet = 8,
};
constexpr float kItemHalfWidth = 18;
constexpr float kItemHalfHeight = 9;
constexpr float kItemFallSpeed = -5;  // m/s
// The idle drop falls from just under the HUD, within 157 points of the middle.
constexpr float kIdleDropY = 623;
constexpr float kIdleDropCentreX = 240;
constexpr uint32_t kIdleDropSpread = 158;
constexpr int kDropEvery = 3;

constexpr const char* kBulletImage = "game/paddle_fire.png";
constexpr float kBulletHalfWidth = 3;
constexpr float kBulletHalfHeight = 10;
constexpr float kBulletSpeed = 24;  // m/s
constexpr float kGunBarrelX = 27;

// Item boxes and bullets are made with x three points left of the centre they use.
constexpr float kSpawnShiftX = 3;

constexpr int kNormalTrailTag = 1030;
constexpr int kFireTrailTag = 1040;
constexpr int kBallTopTag = 1100;
constexpr int kPaddleGunTag = 10;
constexpr int kPaddleMagnetTag = 20;

constexpr float kFireSeconds = 4;
constexpr float kSlowSeconds = 8;
constexpr float kSlowFactor = 0.7f;
constexpr float kGunSeconds = 3;
constexpr float kGunVolleySeconds = 0.2f;
constexpr float kMagnetSeconds = 8;
constexpr float kMagnetWarningSeconds = 6.8f;
constexpr float kMagnetBlinkSeconds = 1.2f;
constexpr unsigned kMagnetBlinks = 3;

// d = random() mod 100 picks the kind.
int itemKindFor(uint32_t d) {
  if (d < 20) return 3;
  if (d < 40) return 4;
  if (d < 48) return 0;
  if (d < 65) return 1;
  if (d < 80) return 5;
  if (d < 90) return 6;
  return 2;
}

// The highest c = random() mod 100 that still drops an item, by stage index.
uint32_t dropLimitFor(int stageIndex) {
  if (stageIndex < 100) return 52;
  if (stageIndex < 200) return 53;
  if (stageIndex < 300) return 54;
  if (stageIndex < 400) return 55;
  if (stageIndex < 500) return 56;
  return 50;
}

void scaleToSize(engine::Node* node, float width, float height) {
  const engine::Size& size = node->getContentSize();
  node->setScale(size.width > 0 ? width / size.width : 1,
                 size.height > 0 ? height / size.height : 1);
}

b2Body* addSensorBox(b2World* world, float x, float y, float halfWidth, float halfHeight,
                     const CollisionFilter& filter, const b2Vec2& velocity) {
  if (!world || world->IsLocked() || !(halfWidth > 0) || !(halfHeight > 0)) return nullptr;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set((x + kSpawnShiftX) * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = world->CreateBody(&def);
  if (!body) return nullptr;
  b2PolygonShape box;
  box.SetAsBox(halfWidth * kMetresPerPoint, halfHeight * kMetresPerPoint);
  if (!addFixture(body, box, kSmoothMaterial, filter, true)) {
    world->DestroyBody(body);
    return nullptr;
  }
  body->SetLinearVelocity(velocity);
  return body;
}

void showBallLook(engine::Node* ball, bool fire) {
  const int frame = fire ? 1 : 0;
  if (auto* tiled = dynamic_cast<TiledSprite*>(ball)) tiled->setTileIndex(frame);
  if (auto* top = dynamic_cast<TiledSprite*>(ball->getChildByTag(kBallTopTag)))
    top->setTileIndex(frame);
  auto* normalTrail = dynamic_cast<engine::ParticleSystem*>(ball->getChildByTag(kNormalTrailTag));
  auto* fireTrail = dynamic_cast<engine::ParticleSystem*>(ball->getChildByTag(kFireTrailTag));
  if (normalTrail) fire ? normalTrail->stopSystem() : normalTrail->resetSystem();
  if (fireTrail) fire ? fireTrail->resetSystem() : fireTrail->stopSystem();
}

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

}  // namespace

bool PlayScene::addItemBox(int kind, float x, float y, float halfWidth, float halfHeight) {
  if (kind < 0 || kind >= kItemKinds) return false;
  b2Body* body = addItemBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  engine::Sprite* sprite = engine::Sprite::create(kItemImages[kind]);
  if (!sprite) {
    m_itemList->remove(body);
    m_world->DestroyBody(body);
    return false;
  }
  sprite->setOpacity(255);
  sprite->setPosition(x + kSpawnShiftX, y);
  scaleToSize(sprite, 2 * halfWidth, 2 * halfHeight);

  auto* record = new ITEMDATA();
  record->code = kind + kItemCodeBase;
  record->x = x + kSpawnShiftX;
  record->y = y;
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  sprite->setUserData(record);
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  engine::Node* layer = m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this;
  layer->addChild(sprite);
  return true;
}

b2Body* PlayScene::addItemBoxBody(float x, float y, float halfWidth, float halfHeight) {
  if (!m_itemList) return nullptr;
  b2Body* body =
      addSensorBox(m_world, x, y, halfWidth, halfHeight, kItemFilter, b2Vec2(0, kItemFallSpeed));
  if (body) m_itemList->push_back(body);
  return body;
}

void PlayScene::addItemBoxAuto(float) {
  unschedule(schedule_selector(PlayScene::addItemBoxAuto));
  if (m_gameData->gameMode != GameData::kModeStage) return;
  const uint32_t r1 = kvutils::rand();
  kvutils::rand();
  const uint32_t r3 = kvutils::rand();
  const uint32_t r4 = kvutils::rand();
  const float offset = static_cast<float>(r4 % kIdleDropSpread);
  const float x = kIdleDropCentreX + (r3 % 2 == 1 ? -offset : offset);
  addItemBox(itemKindFor(r1 % 100), x, kIdleDropY, kItemHalfWidth, kItemHalfHeight);
}

void PlayScene::dropItemFromBlock(float x, float y) {
  if (m_gameData->gameMode != GameData::kModeStage) return;
  const int destroyed = m_gameData->destroyedCount;
  if (destroyed < 1) return;
  if (kvutils::rand() % 100 > dropLimitFor(m_stageIdx)) return;
  if (destroyed % kDropEvery != 0) return;
  const uint32_t d = kvutils::rand() % 100;
  kvutils::rand();
  addItemBox(itemKindFor(d), x, y, kItemHalfWidth, kItemHalfHeight);
}

void PlayScene::OnDestroyItemBody(b2Body* item, bool caught) {
  const auto* record = recordOf<ITEMDATA>(item);
  if (!caught || !record) return;
  playSound("ITEM_GET");
  switch (record->code) {
    case kCodeFire: setBallFire(true); break;
    case kCodeThreeBalls: addBall2(); break;
    case kCodeSlow: setBallSpeedRduce(); break;
    case kCodeSmallPaddle: setPaddleSize(PADDLEDATA_SIZE_SMALL); break;
    case kCodeBigPaddle: setPaddleSize(PADDLEDATA_SIZE_BIG); break;
    case kCodeGun: setPaddleGun(true); break;
    case kCodeMagnet: setPaddleMagnet(true); break;
    default: break;
  }
}

void PlayScene::setBallFire(bool on) {
  unschedule(schedule_selector(PlayScene::setBallFireExpired));
  if (!m_ballList) return;
  for (b2Body* ball : *m_ballList) {
    engine::Node* sprite = spriteOf(ball);
    auto* record = recordOf<BALLDATA>(ball);
    if (!sprite || !record) continue;
    showBallLook(sprite, on);
    record->flags = on ? (record->flags | kBallFlagFire) : (record->flags & ~kBallFlagFire);
  }
  // The later request wins, so an off and an on within one step leave the blocks as fire
  // needs them.
  m_gameData->toSensorRequest = on;
  m_gameData->toSolidRequest = !on;
  if (on) scheduleOnce(schedule_selector(PlayScene::setBallFireExpired), kFireSeconds);
}

void PlayScene::setBallFireExpired(float) {
  unschedule(schedule_selector(PlayScene::setBallFireExpired));
  setBallFire(false);
  m_gameData->toSolidRequest = true;
}

void PlayScene::setBallSpeedRduce() {
  unschedule(schedule_selector(PlayScene::setBallSpeedRduceExpired));
  // A speed of 0 stands for the default: saving it as such keeps the expiry able to
  // restore it (0 would read as "nothing saved").
  const float speed = m_gameData->ballSpeed > 0 ? m_gameData->ballSpeed : kDefaultBallSpeed;
  if (m_gameData->savedBallSpeed == 0) m_gameData->savedBallSpeed = speed;
  m_gameData->ballSpeed = std::max(speed * kSlowFactor, kMinBallSpeed);
  scheduleOnce(schedule_selector(PlayScene::setBallSpeedRduceExpired), kSlowSeconds);
  m_gameData->changeTurn();
}

void PlayScene::setBallSpeedRduceExpired(float) {
  unschedule(schedule_selector(PlayScene::setBallSpeedRduceExpired));
  if (m_gameData->savedBallSpeed != 0) {
    m_gameData->ballSpeed = m_gameData->savedBallSpeed;
    m_gameData->savedBallSpeed = 0;
  }
  m_gameData->ballSpeed = std::min(std::max(m_gameData->ballSpeed, kMinBallSpeed), ballSpeedCap());
}

void PlayScene::setPaddleGun(bool on) {
  unschedule(schedule_selector(PlayScene::setPaddleGunExpired));
  unschedule(schedule_selector(PlayScene::runPaddleGun));
  auto* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  if (!paddle) return;
  if (engine::Node* gun = spriteOf(m_paddleBody)->getChildByTag(kPaddleGunTag)) gun->setVisible(on);
  if (on) {
    paddle->flags |= kPaddleFlagGun;
    scheduleOnce(schedule_selector(PlayScene::setPaddleGunExpired), kGunSeconds);
    schedule(schedule_selector(PlayScene::runPaddleGun), kGunVolleySeconds);
  } else {
    paddle->flags &= ~kPaddleFlagGun;
  }
}

void PlayScene::runPaddleGun(float) { shootPaddleGun(); }

void PlayScene::setPaddleGunExpired(float) {
  unschedule(schedule_selector(PlayScene::runPaddleGun));
  unschedule(schedule_selector(PlayScene::setPaddleGunExpired));
  setPaddleGun(false);
}

void PlayScene::shootPaddleGun() {
  if (!m_paddleBody) return;
  const b2Vec2 centre = kPointsPerMetre * m_paddleBody->GetPosition();
  addBulletBox(centre.x - kGunBarrelX - kSpawnShiftX, centre.y, kBulletHalfWidth,
               kBulletHalfHeight);
  addBulletBox(centre.x + kGunBarrelX - kSpawnShiftX, centre.y, kBulletHalfWidth,
               kBulletHalfHeight);
}

bool PlayScene::addBulletBox(float x, float y, float halfWidth, float halfHeight) {
  b2Body* body = addBulletBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  engine::Sprite* sprite = engine::Sprite::create(kBulletImage);
  if (!sprite) {
    m_bulletList->remove(body);
    m_world->DestroyBody(body);
    return false;
  }
  sprite->setOpacity(255);
  sprite->setPosition(x + kSpawnShiftX, y);
  scaleToSize(sprite, 2 * halfWidth, 2 * halfHeight);
  body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  engine::Node* layer = m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this;
  layer->addChild(sprite);
  playSound("GUNSHOT");
  return true;
}

b2Body* PlayScene::addBulletBoxBody(float x, float y, float halfWidth, float halfHeight) {
  if (!m_bulletList) return nullptr;
  b2Body* body =
      addSensorBox(m_world, x, y, halfWidth, halfHeight, kBulletFilter, b2Vec2(0, kBulletSpeed));
  if (body) m_bulletList->push_back(body);
  return body;
}

void PlayScene::setPaddleMagnet(bool on) {
  unschedule(schedule_selector(PlayScene::setPaddleMagnetExpired));
  unschedule(schedule_selector(PlayScene::setPaddleMagnetBlink));
  auto* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  if (!paddle) return;
  engine::Node* magnet = spriteOf(m_paddleBody)->getChildByTag(kPaddleMagnetTag);
  if (on) {
    if (magnet) magnet->setVisible(true);
    paddle->flags |= kPaddleFlagMagnet;
    scheduleOnce(schedule_selector(PlayScene::setPaddleMagnetBlink), kMagnetWarningSeconds);
    scheduleOnce(schedule_selector(PlayScene::setPaddleMagnetExpired), kMagnetSeconds);
    return;
  }
  if (magnet) {
    magnet->stopAllActions();
    magnet->setVisible(false);
  }
  paddle->flags &= ~kPaddleFlagMagnet;
  setBallStart(true, false);
}

void PlayScene::setPaddleMagnetBlink(float) {
  unschedule(schedule_selector(PlayScene::setPaddleMagnetBlink));
  if (!m_paddleBody) return;
  if (engine::Node* magnet = spriteOf(m_paddleBody)->getChildByTag(kPaddleMagnetTag))
    magnet->runAction(engine::Blink::create(kMagnetBlinkSeconds, kMagnetBlinks));
}

void PlayScene::setPaddleMagnetExpired(float) {
  unschedule(schedule_selector(PlayScene::setPaddleMagnetExpired));
  setPaddleMagnet(false);
}

}  // namespace selvo
