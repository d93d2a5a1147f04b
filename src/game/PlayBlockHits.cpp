// Hits on breakable blocks by balls and bullets: hit points, cracks, the break with its
// count and score, and the burst where a block goes.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Sprite.h"
#include "game/PlayScene.h"
#include "game/StageFormat.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr const char* kEffectFrames[] = {
    "game/effect00.png", "game/effect01.png", "game/effect02.png", "game/effect03.png",
    "game/effect04.png", "game/effect05.png", "game/effect06.png", "game/effect07.png"};
// Eight frames at 0.02 s each make a burst of about 0.16 s.
constexpr float kEffectFrameSeconds = 0.02f;

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

// Returns null for a code outside the look table, which playHitSound takes as silence.
const char* hitSound(int code, int hitPointsBefore) {
  if (code < 0 || code >= kBlockLookCount) return nullptr;
  // The count is the one before the hit, so 1 or less means this hit breaks the grey block.
  if (code == stagefile::kGreyCode && hitPointsBefore <= 1) return kGreyBreakSound;
  return kBlockLooks[code].hitSound;
}

void playHitSound(const BLOCKDATA& block, int hitPointsBefore) {
  if (const char* key = hitSound(block.code, hitPointsBefore)) playSound(key);
}

// The tile index is the number of hit points lost: a block that began with 3 and has 1 left shows
// tile 2. A sprite that is not a TiledSprite keeps its look.
void showCrackFrame(b2Body* block, const BLOCKDATA& record) {
  if (auto* tiled = dynamic_cast<TiledSprite*>(PlayScene::spriteOf(block)))
    tiled->setTileIndex(record.initialHitPoints - record.hitPoints);
}

bool isBallFire(const b2Body* ball) {
  const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
  return record && (record->flags & kBallFlagFire) != 0;
}

}  // namespace

// A plain ball reaches this only when its contact ends, a burning one also when it begins. The
// second call for the same block finds alive already 0 in finishBlockHit and counts nothing.
void PlayScene::onBlockBodyCollide(b2Body* ball, b2Body* block) {
  hitBlock(ball, block, isBallFire(ball));
}

// Runs inside the world step, so it only changes records and queues the block. The score worked
// out here waits in the record until OnDestroyBlockBody adds it to the game's total.
void PlayScene::hitBlock(b2Body* ball, b2Body* block, bool fire) {
  BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  if (!record) return;
  noteUsefulHit(ball);
  m_sinceBlockHit = 0;
  const int before = record->hitPoints;
  if (fire) {
    record->hitPoints = 0;
    playSound("POWERBALL");
  } else {
    record->hitPoints -= 1;
    playHitSound(*record, before);
  }
  // The count can drop below 0 when a block is hit again before its removal, hence the floor in
  // the report.
  if (m_gamemode == GameData::kModeBattle) reportBlockHit(*record, std::max(record->hitPoints, 0));
  // Only the hit that breaks the block goes on to combo and score.
  if (!finishBlockHit(block, *record)) return;
  PADDLEDATA* paddle = recordOf<PADDLEDATA>(m_paddleBody);
  if (paddle) {
    paddle->comboCount = std::min(paddle->comboCount + 1, kComboCap);
    if (m_gamemode == GameData::kModeStage) {
      // The test uses the run before this break, so the combo first jumps to kLongRunCombo on
      // break kLongRun + 1.
      const int runBefore = paddle->runCount;
      paddle->runCount += 1;
      if (runBefore >= kLongRun) {
        paddle->comboCount = kLongRunCombo;
        if (SaveData* save = AppManager::sharedAppManager()->saveData)
          save->setStage_One_remove_BlockCnt(kLongRun);
      }
    }
  }
  // Worth follows the starting hit points, not those left: a block of 3 broken at combo 4 scores
  // 12 * kScorePerHitPoint in stage mode and 3 * kScorePerHitPoint in survival.
  const int value = record->initialHitPoints * kScorePerHitPoint;
  if (m_gamemode == GameData::kModeSurvival)
    record->score = value;
  else if (m_gamemode == GameData::kModeStage)
    record->score = value * (paddle ? paddle->comboCount : 1);
}

// Unlike a ball, a bullet neither raises the combo nor gets multiplied by it.
void PlayScene::onBulletBodyCollide(b2Body* bullet, b2Body* block, bool hit) {
  // Queued before the hit test, so the bullet is spent even when it hits nothing.
  enqueueOnce(*m_bulletRemoveList, bullet);
  if (!hit) return;
  BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  if (!record) return;
  m_sinceBlockHit = 0;
  const int before = record->hitPoints;
  record->hitPoints -= 1;
  playHitSound(*record, before);
  if (m_gamemode == GameData::kModeBattle) reportBlockHit(*record, std::max(record->hitPoints, 0));
  if (!finishBlockHit(block, *record)) return;
  if (m_gamemode != GameData::kModeBattle)
    record->score = record->initialHitPoints * kScorePerHitPoint;
}

// Returns true once per block, on the hit that breaks it; callers rely on this to score a block a
// single time.
bool PlayScene::finishBlockHit(b2Body* block, BLOCKDATA& record) {
  if (record.hitPoints > 0) {
    showCrackFrame(block, record);
    return false;
  }
  record.hitPoints = 0;
  // The broken block stays in the world until StepEnd, so further contacts can still arrive.
  // Reading alive before clearing it lets just the first of them count.
  const bool breaks = record.alive != 0;
  record.alive = 0;
  if (!breaks) return false;
  enqueueOnce(*m_blockRemoveList, block);
  m_gameData->destroyedCount += 1;
  if (m_gamemode == GameData::kModeSurvival) {
    if (SaveData* save = AppManager::sharedAppManager()->saveData)
      save->setSurvival_removeBlockCnt(save->getSurvival_removeBlockCnt() + 1);
    if (m_gameData->advanceStarted) m_gameData->destroyedSinceAdvance += 1;
  }
  if (m_paddleBody) m_idleItemTime = 0;
  return true;
}

// removeBlockBody calls this before destroyBody, while sprite and record can still be read.
// Without a sprite the position comes from the body, converted from metres to points.
void PlayScene::OnDestroyBlockBody(b2Body* block, bool withEffect) {
  const BLOCKDATA* record = recordOf<BLOCKDATA>(block);
  engine::Node* sprite = spriteOf(block);
  const b2Vec2 centre = block->GetPosition();
  const float x = sprite ? sprite->getPositionX() : centre.x * kPointsPerMetre;
  const float y = sprite ? sprite->getPositionY() : centre.y * kPointsPerMetre;
  // Clearing the field passes false here, so those blocks give neither burst nor score.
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

// The burst sprite removes itself at the end of its sequence. If the sequence can't be made, it is
// taken off at once, or it would stay on the field.
void PlayScene::addBlockEffect(float x, float y) {
  engine::Sprite* effect = engine::Sprite::create();
  engine::Animation* animation = engine::Animation::create();
  if (!effect || !animation) return;
  for (const char* frame : kEffectFrames) animation->addSpriteFrameWithFile(frame);
  animation->setDelayPerUnit(kEffectFrameSeconds);
  effect->setPosition(x, y);
  fieldLayer()->addChild(effect);
  engine::Animate* animate = engine::Animate::create(animation);
  engine::RemoveSelf* remove = engine::RemoveSelf::create();
  engine::Sequence* burst =
      animate && remove ? engine::Sequence::create(animate, remove, nullptr) : nullptr;
  if (burst)
    effect->runAction(burst);
  else
    effect->removeFromParentAndCleanup(true);
}

}  // namespace selvo
