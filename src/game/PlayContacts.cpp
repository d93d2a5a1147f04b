// What a touch between two bodies means, and the removal of what the contacts queued.
// The callbacks run inside the world step, so they only change velocities, records and
// sounds and queue bodies; StepEnd destroys them between steps.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/PhysicsCategories.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

// Below this |vy / |v|| a ball leaving a wall gets its vertical speed doubled.
constexpr float kShallowLimit = 0.2f;
constexpr float kSteepLimit = 0.05f;
constexpr float kSteepTilt = 0.2f;
constexpr float kSpeedEpsilon = 1.1920929e-7f;
// The steering of the paddle: edges send the ball out flat, the middle almost straight up.
constexpr float kSteerSide = 0.9f;
constexpr float kSteerBias = 0.1f;
constexpr float kSteerLift = 0.7f;
// Ball rest height above the paddle centre: paddle half-height, ball radius, gap (points).
constexpr float kHeldBallLift = 10 + 9 + 2;
constexpr int kComboCap = 5;
constexpr int kLongRun = 10;
constexpr int kLongRunCombo = 10;
constexpr int kScorePerHitPoint = 100;
constexpr int kTurnEndBallKind = 1;
constexpr int kTurnEndBlockKind = 0;

constexpr const char* kEffectFrames[] = {
    "game/effect00.png", "game/effect01.png", "game/effect02.png", "game/effect03.png",
    "game/effect04.png", "game/effect05.png", "game/effect06.png", "game/effect07.png"};
constexpr float kEffectFrameSeconds = 0.02f;

uint16_t categoryOf(const b2Fixture* fixture) { return fixture->GetFilterData().categoryBits; }

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

const char* hitSound(int code, int hitPointsBefore) {
  switch (code) {
    case 1: return hitPointsBefore > 1 ? "HITBLOCK" : "EXPLOSEBLOCK";
    case 2: return "BLOCK_SND_3";
    case 3: return "BLOCK_SND_6";
    case 4: return "BLOCK_SND_4";
    case 5: return "BLOCK_SND_1";
    case 6: return "BLOCK_SND_8";
    case 7: return "BLOCK_SND_2";
    case 8: return "BLOCK_SND_7";
    case 9: return "BLOCK_SND_5";
    default: return nullptr;
  }
}

void playHitSound(const BLOCKDATA& block, int hitPointsBefore) {
  if (const char* key = hitSound(block.code, hitPointsBefore)) playSound(key);
}

void showCrackFrame(b2Body* block, const BLOCKDATA& record) {
  if (auto* tiled = dynamic_cast<TiledSprite*>(PlayScene::spriteOf(block)))
    tiled->setTileIndex(record.initialHitPoints - record.hitPoints);
}

bool isBallFire(const b2Body* ball) {
  const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
  return record && (record->flags & kBallFlagFire) != 0;
}

void shallowAngleFix(b2Body* ball) {
  const b2Vec2 v = ball->GetLinearVelocity();
  const float speed = v.Length();
  const float n = speed < kSpeedEpsilon ? v.y : v.y / speed;
  if (n > -kShallowLimit && n < kShallowLimit) ball->SetLinearVelocity(b2Vec2(v.x, 2 * v.y));
}

// The same for a ball going straight up and down: Box2D drops a sideways speed below
// 1 m/s at a wall, and such a ball can bounce between a fixed block and the ceiling for
// ever, out of the paddle's reach. It is tilted towards the middle of the field.
void steepAngleFix(b2Body* ball) {
  const b2Vec2 v = ball->GetLinearVelocity();
  const float speed = v.Length();
  if (speed < kSpeedEpsilon || std::fabs(v.x) / speed >= kSteepLimit) return;
  const float middle = (kFieldLeft + kFieldRight) / 2 * kMetresPerPoint;
  const float side = ball->GetPosition().x < middle ? 1.0f : -1.0f;
  ball->SetLinearVelocity(b2Vec2(side * kSteepTilt * speed, v.y));
}

bool contains(const BodyList& list, const b2Body* body) {
  return std::find(list.begin(), list.end(), body) != list.end();
}

// Takes each queued body out of the queue and, when its list still holds it, out of the
// list too, then hands it to destroy. Drained from the front, so a removal that purges
// other entries of a queue never leaves a stale pointer behind.
template <typename Destroy>
void drainQueue(BodyList& queue, BodyList& owner, const Destroy& destroy) {
  while (!queue.empty()) {
    b2Body* body = queue.front();
    queue.pop_front();
    if (!contains(owner, body)) continue;
    owner.remove(body);
    destroy(body);
  }
}

void destroyWithSprite(b2World* world, b2Body* body) {
  if (engine::Node* sprite = PlayScene::spriteOf(body)) sprite->removeFromParentAndCleanup(true);
  world->DestroyBody(body);
}

}  // namespace

void PlayScene::BeginContact(b2Contact* contact) {
  // Touches count only inside a world step; between steps Box2D reports the contacts of
  // a body being destroyed, whose records may already be gone.
  if (!m_world->IsLocked()) return;
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  b2Body* a = fixtureA->GetBody();
  b2Body* b = fixtureB->GetBody();
  const uint16_t catA = categoryOf(fixtureA);
  const uint16_t catB = categoryOf(fixtureB);

  if (catA == kBallFilter.category || catB == kBallFilter.category) {
    b2Body* ball = catA == kBallFilter.category ? a : b;
    b2Body* other = ball == a ? b : a;
    const uint16_t otherCat = ball == a ? catB : catA;
    if (otherCat != kBlockFilter.category) return;
    if (BALLDATA* record = recordOf<BALLDATA>(ball)) {
      const b2Vec2 v = ball->GetLinearVelocity();
      record->launchVelocityX = v.x;
      record->launchVelocityY = v.y;
    }
    if (isBallFire(ball)) onBlockBodyCollide(ball, other);
    return;
  }

  if (catA == kItemFilter.category || catB == kItemFilter.category) {
    b2Body* item = catA == kItemFilter.category ? a : b;
    b2Body* other = item == a ? b : a;
    ITEMDATA* record = recordOf<ITEMDATA>(item);
    if (!record || !record->alive) return;
    if (other == m_paddleBody) {
      enqueueOnce(*m_itemCatchList, item);
      record->alive = 0;
    } else if (other == m_deadLineBody) {
      enqueueOnce(*m_itemFallList, item);
      record->alive = 0;
    }
    return;
  }

  if (catA == kBulletFilter.category || catB == kBulletFilter.category) {
    b2Body* bullet = catA == kBulletFilter.category ? a : b;
    b2Body* other = bullet == a ? b : a;
    const uint16_t otherCat = bullet == a ? catB : catA;
    if (otherCat == kBlockFilter.category)
      onBulletBodyCollide(bullet, other, true);
    else if (otherCat == kFixedBlockFilter.category)  // the wall loop or a fixed block
      enqueueOnce(*m_bulletRemoveList, bullet);
  }
}

void PlayScene::EndContact(b2Contact* contact) {
  if (!m_world->IsLocked()) return;
  b2Fixture* fixtureA = contact->GetFixtureA();
  b2Fixture* fixtureB = contact->GetFixtureB();
  const bool ballIsA = categoryOf(fixtureA) == kBallFilter.category;
  if (!ballIsA && categoryOf(fixtureB) != kBallFilter.category) return;
  b2Body* ball = ballIsA ? fixtureA->GetBody() : fixtureB->GetBody();
  b2Body* other = ballIsA ? fixtureB->GetBody() : fixtureA->GetBody();
  const uint16_t otherCat = categoryOf(ballIsA ? fixtureB : fixtureA);

  b2Body* block = otherCat == kBlockFilter.category ? other : nullptr;
  b2Body* fixedBlock =
      otherCat == kFixedBlockFilter.category && other != m_wallBody ? other : nullptr;
  if (other == m_wallBody) {
    shallowAngleFix(ball);
    steepAngleFix(ball);
  }
  if (other == m_deadLineBody) {
    // A ball may cross the line more than once before the step ends; it is lost once.
    if (contains(*m_ballRemoveList, ball)) return;
    enqueueOnce(*m_ballRemoveList, ball);
    sendMsg_TurnEnd(false, 0, kTurnEndBallKind, 0, 0, 0, false, true);
    return;
  }
  b2Body* paddle = other == m_paddleBody ? other : nullptr;

  b2Vec2 keep = ball->GetLinearVelocity();
  if (block && isBallFire(ball)) {
    if (const BALLDATA* record = recordOf<BALLDATA>(ball))
      keep.Set(record->launchVelocityX, record->launchVelocityY);
  }
  const float length = keep.Length();
  if (length > 0) {
    const float speed = m_gameData->ballSpeed > 0 ? m_gameData->ballSpeed : kDefaultBallSpeed;
    ball->SetLinearVelocity((speed / length) * keep);
  }

  if (paddle && ball->GetPosition().y >= paddle->GetPosition().y) onPaddleBodyCollide(ball, paddle);
  if (block) onBlockBodyCollide(ball, block);
  if (fixedBlock) onFixedBlockBodyCollide(ball, fixedBlock);
}

void PlayScene::onPaddleBodyCollide(b2Body* ball, b2Body* paddle) {
  if (!ball || !paddle) return;
  PADDLEDATA* paddleData = recordOf<PADDLEDATA>(paddle);
  const float speed = ball->GetLinearVelocity().Length();
  const float halfWidth = paddleData ? paddleData->width / 2 : 0;
  const float ratio = halfWidth > 0 ? (ball->GetPosition().x - paddle->GetPosition().x) *
                                          kPointsPerMetre / halfWidth
                                    : 0;
  const float d = std::clamp(ratio, -1.0f, 1.0f);
  b2Vec2 direction(kSteerSide * d + kSteerBias, 1 - kSteerLift * std::fabs(d));
  direction.Normalize();
  ball->SetLinearVelocity(speed * direction);

  BALLDATA* ballData = recordOf<BALLDATA>(ball);
  if (ballData) {
    ballData->spawnX = ball->GetPosition().x * kPointsPerMetre;
    ballData->spawnY = paddle->GetPosition().y * kPointsPerMetre + kHeldBallLift;
    ballData->offsetOnPaddle = ratio;
  }
  if (paddleData) {
    if ((paddleData->flags & kPaddleFlagMagnet) && ballData) {
      ballData->state = kBallHeld;
      ball->SetLinearVelocity(b2Vec2(0, 0));
    }
    paddleData->comboCount = 0;
    paddleData->runCount = 0;
  }
  playSound("PADDLE_HIT");
}

void PlayScene::onBlockBodyCollide(b2Body* ball, b2Body* block) {
  BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  if (!record) return;
  const int before = record->hitPoints;
  if (isBallFire(ball)) {
    record->hitPoints = 0;
    playSound("POWERBALL");
  } else {
    record->hitPoints -= 1;
    playHitSound(*record, before);
  }
  const int left = std::max(record->hitPoints, 0);
  if (m_gamemode == GameData::kModeBattle) {
    sendMsg_TurnEnd(false, 0, kTurnEndBlockKind, record->column, record->row, left, true, false);
    sendMsg_TurnEnd(true, 0, kTurnEndBlockKind, record->column, record->row, left, true, false);
  }
  if (record->hitPoints > 0) {
    showCrackFrame(block, *record);
    return;
  }
  record->hitPoints = 0;
  if (record->alive) {
    enqueueOnce(*m_blockRemoveList, block);
    m_gameData->destroyedCount += 1;
    SaveData* save = AppManager::sharedAppManager()->saveData;
    if (m_gamemode == GameData::kModeSurvival) {
      if (save) save->setSurvival_removeBlockCnt(save->getSurvival_removeBlockCnt() + 1);
      if (m_gameData->advanceStarted) m_gameData->destroyedSinceAdvance += 1;
    }
    PADDLEDATA* paddle = recordOf<PADDLEDATA>(m_paddleBody);
    if (paddle) {
      paddle->comboCount = std::min(paddle->comboCount + 1, kComboCap);
      m_idleItemTime = 0;
      if (m_gamemode == GameData::kModeStage) {
        const int runBefore = paddle->runCount;
        paddle->runCount += 1;
        if (runBefore >= kLongRun) {
          paddle->comboCount = kLongRunCombo;
          if (save) save->setStage_One_remove_BlockCnt(kLongRun);
        }
      }
    }
    const int value = record->initialHitPoints * kScorePerHitPoint;
    if (m_gamemode == GameData::kModeSurvival)
      record->score = value;
    else if (m_gamemode == GameData::kModeStage)
      record->score = value * (paddle ? paddle->comboCount : 1);
  }
  record->alive = 0;
}

void PlayScene::onBulletBodyCollide(b2Body* bullet, b2Body* block, bool hit) {
  enqueueOnce(*m_bulletRemoveList, bullet);
  if (!hit) return;
  BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  if (!record) return;
  const int before = record->hitPoints;
  record->hitPoints -= 1;
  playHitSound(*record, before);
  if (record->hitPoints > 0) {
    showCrackFrame(block, *record);
    return;
  }
  record->hitPoints = 0;
  if (record->alive) {
    enqueueOnce(*m_blockRemoveList, block);
    m_gameData->destroyedCount += 1;
    if (m_gamemode == GameData::kModeSurvival) {
      if (SaveData* save = AppManager::sharedAppManager()->saveData)
        save->setSurvival_removeBlockCnt(save->getSurvival_removeBlockCnt() + 1);
      if (m_gameData->advanceStarted) m_gameData->destroyedSinceAdvance += 1;
    }
    if (m_paddleBody) m_idleItemTime = 0;
    if (m_gamemode != GameData::kModeBattle)
      record->score = record->initialHitPoints * kScorePerHitPoint;
  }
  record->alive = 0;
}

void PlayScene::onFixedBlockBodyCollide(b2Body* ball, b2Body* fixedBlock) {
  if (ball) {
    shallowAngleFix(ball);
    steepAngleFix(ball);
  }
  BLOCKDATA* record = recordOf<BLOCKDATA>(fixedBlock);
  if (record && record->animation) {
    if (engine::Node* sprite = spriteOf(fixedBlock)) {
      sprite->stopAllActions();
      if (engine::Animate* animate = engine::Animate::create(record->animation))
        sprite->runAction(animate);
    }
  }
  if (record && m_gamemode == GameData::kModeBattle)
    sendMsg_TurnEnd(false, 0, kTurnEndBlockKind, record->column, record->row, record->hitPoints,
                    false, false);
  playSound("UNLIMIT_BLOCK");
}

void PlayScene::StepEnd() {
  drainQueue(*m_ballRemoveList, *m_ballList, [this](b2Body* ball) {
    delete recordOf<BALLDATA>(ball);
    destroyWithSprite(m_world, ball);
  });
  while (!m_blockRemoveList->empty()) {
    b2Body* block = m_blockRemoveList->front();
    m_blockRemoveList->pop_front();
    removeBlockBody(block, true);
  }
  drainQueue(*m_fixedBlockRemoveList, *m_fixedBlockList, [this](b2Body* block) {
    if (BLOCKDATA* record = recordOf<BLOCKDATA>(block)) {
      if (record->animation) record->animation->release();
      delete record;
    }
    destroyWithSprite(m_world, block);
  });
  drainQueue(*m_itemFallList, *m_itemList, [this](b2Body* item) {
    delete recordOf<ITEMDATA>(item);
    destroyWithSprite(m_world, item);
  });
  drainQueue(*m_itemCatchList, *m_itemList, [this](b2Body* item) {
    OnDestroyItemBody(item, true);
    delete recordOf<ITEMDATA>(item);
    destroyWithSprite(m_world, item);
  });
  drainQueue(*m_bulletRemoveList, *m_bulletList,
             [this](b2Body* bullet) { destroyWithSprite(m_world, bullet); });
  if (m_gameData->toSensorRequest) {
    m_gameData->toSensorRequest = false;
    for (b2Body* block : *m_blockList)
      for (b2Fixture* f = block->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(true);
  }
  if (m_gameData->toSolidRequest) {
    m_gameData->toSolidRequest = false;
    for (b2Body* block : *m_blockList)
      for (b2Fixture* f = block->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(false);
  }
}

void PlayScene::OnDestroyBlockBody(b2Body* block, bool withEffect) {
  const BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  engine::Node* sprite = spriteOf(block);
  const b2Vec2 centre = block->GetPosition();
  const float x = sprite ? sprite->getPositionX() : centre.x * kPointsPerMetre;
  const float y = sprite ? sprite->getPositionY() : centre.y * kPointsPerMetre;
  if (withEffect) {
    addBlockEffect(x, y);
    const int score = record ? record->score : 0;
    if (m_gamemode == GameData::kModeSurvival)
      m_gameData->survivalScore += score;
    else if (m_gamemode == GameData::kModeStage)
      m_gameData->stageScore += score;
    player_data_refresh();
  }
  if (m_gamemode == GameData::kModeStage && m_gameData->destroyedCount >= 1)
    dropItemFromBlock(x, y);
}

void PlayScene::addBlockEffect(float x, float y) {
  engine::Sprite* effect = engine::Sprite::create();
  engine::Animation* animation = engine::Animation::create();
  if (!effect || !animation) return;
  for (const char* frame : kEffectFrames) animation->addSpriteFrameWithFile(frame);
  animation->setDelayPerUnit(kEffectFrameSeconds);
  effect->setPosition(x, y);
  (m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this)->addChild(effect);
  engine::Animate* animate = engine::Animate::create(animation);
  engine::RemoveSelf* remove = engine::RemoveSelf::create();
  engine::Sequence* burst =
      animate && remove ? engine::Sequence::create(animate, remove, nullptr) : nullptr;
  if (burst)
    effect->runAction(burst);
  else
    effect->removeFromParentAndCleanup(true);
}

void PlayScene::removeAllItemBody() {
  if (!m_itemList) return;
  for (b2Body* item : *m_itemList) {
    delete recordOf<ITEMDATA>(item);
    destroyWithSprite(m_world, item);
  }
  m_itemList->clear();
  m_itemFallList->clear();
  m_itemCatchList->clear();
}

void PlayScene::removeAllBulletBody() {
  if (!m_bulletList) return;
  for (b2Body* bullet : *m_bulletList) destroyWithSprite(m_world, bullet);
  m_bulletList->clear();
  m_bulletRemoveList->clear();
}

}  // namespace selvo
