// The power-ups an item box gives: fire ball, slow ball, the paddle gun with its bullets,
// and the magnet; each ends by itself after its time.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/scene/Layer.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/FieldBodies.h"
#include "game/PlayScene.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

// Switches the caught power-ups on and off. Each setter first cancels its own timers, then changes
// flags, looks or speed and schedules its expiry, so catching the same item again restarts its
// time. The expiry handlers of fire, gun and magnet go back through their setter with false, while
// slow ball restores a saved speed instead. The gun also schedules runPaddleGun, which fires a
// pair of bullets through shootPaddleGun and addBulletBox.
constexpr const char* kBulletImage = "game/paddle_fire.png";

// Sets the same frame on the ball and its top sprite and swaps the two particle trails. Each part
// is looked up by tag and type and skipped if absent, so a plain sprite works too.
void showBallLook(engine::Node* ball, bool fire) {
  const int frame = fire ? kBallFireFrame : kBallNormalFrame;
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

void PlayScene::setBallFire(bool on) {
  unschedule(schedule_selector(PlayScene::setBallFireExpired));
  if (!m_ballList) return;
  for (b2Body* ball : *m_ballList) {
    engine::Node* sprite = spriteOf(ball);
    auto* record = recordOf<BALLDATA>(ball);
    if (!sprite || !record) continue;
    showBallLook(sprite, on);
    // Only the fire bit changes: starting flags of 1 become 3 with fire and 1 again without it.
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
  // Repeated here because setBallFire returns before making its requests when there is no ball
  // list.
  m_gameData->toSolidRequest = true;
}

void PlayScene::setBallSpeedRduce() {
  unschedule(schedule_selector(PlayScene::setBallSpeedRduceExpired));
  // A speed of 0 stands for the default: saving it as such keeps the expiry able to
  // restore it (0 would read as "nothing saved").
  const float speed = m_gameData->ballSpeed > 0 ? m_gameData->ballSpeed : kDefaultBallSpeed;
  // Only the first of several overlapping slow balls saves the speed. A second one slows the
  // already slowed ball further, down to kMinBallSpeed, but the value to return to stays the
  // original.
  if (m_gameData->savedBallSpeed == 0) m_gameData->savedBallSpeed = speed;
  m_gameData->ballSpeed = std::max(speed * kSlowFactor, kMinBallSpeed);
  scheduleOnce(schedule_selector(PlayScene::setBallSpeedRduceExpired), kSlowSeconds);
  m_gameData->changeTurn();
}

void PlayScene::setBallSpeedRduceExpired(float) {
  unschedule(schedule_selector(PlayScene::setBallSpeedRduceExpired));
  // 0 means nothing is saved, and it is set back to 0 so the next slow ball saves afresh.
  if (m_gameData->savedBallSpeed != 0) {
    m_gameData->ballSpeed = m_gameData->savedBallSpeed;
    m_gameData->savedBallSpeed = 0;
  }
  // The cap is applied last, so it wins over both the restored speed and the minimum.
  m_gameData->ballSpeed = std::min(std::max(m_gameData->ballSpeed, kMinBallSpeed), ballSpeedCap());
}

void PlayScene::setPaddleGun(bool on) {
  unschedule(schedule_selector(PlayScene::setPaddleGunExpired));
  // Both timers stop before the paddle is checked, so no volleys go on when there is no paddle
  // record.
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

// Fires one bullet from each side of the paddle's centre. The body position is in metres and is
// converted to points first.
void PlayScene::shootPaddleGun() {
  if (!m_paddleBody) return;
  const b2Vec2 centre = kPointsPerMetre * m_paddleBody->GetPosition();
  // addBulletBox adds kSpawnShiftX to the sprite's x, so it is subtracted here and the sprite ends
  // up exactly kGunBarrelX from the centre.
  addBulletBox(centre.x - kGunBarrelX - kSpawnShiftX, centre.y, kBulletHalfWidth,
               kBulletHalfHeight);
  addBulletBox(centre.x + kGunBarrelX - kSpawnShiftX, centre.y, kBulletHalfWidth,
               kBulletHalfHeight);
}

bool PlayScene::addBulletBox(float x, float y, float halfWidth, float halfHeight) {
  b2Body* body = addBulletBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  engine::Sprite* sprite = engine::Sprite::create(kBulletImage);
  if (sprite) placeSprite(sprite, x + kSpawnShiftX, y, 2 * halfWidth, 2 * halfHeight);
  // Bullets carry no record.
  if (!attachSprite(body, m_bulletList.get(), sprite, nullptr, fieldLayer())) return false;
  // Played per bullet, so a full volley asks for it twice.
  playSound("GUNSHOT");
  return true;
}

b2Body* PlayScene::addBulletBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addSensorBox(m_world, m_bulletList.get(), x, y, halfWidth, halfHeight, kBulletFilter,
                      b2Vec2(0, kBulletSpeed));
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
    // Both timers count from the pickup, so the blink's delay is not added to the magnet's time.
    scheduleOnce(schedule_selector(PlayScene::setPaddleMagnetBlink), kMagnetWarningSeconds);
    scheduleOnce(schedule_selector(PlayScene::setPaddleMagnetExpired), kMagnetSeconds);
    return;
  }
  if (magnet) {
    // A blink still running could make the magnet visible again after it is hidden.
    magnet->stopAllActions();
    magnet->setVisible(false);
  }
  paddle->flags &= ~kPaddleFlagMagnet;
  // Runs on every switch-off that finds a paddle record, not only at expiry, and after the magnet
  // flag is cleared.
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
