// The opponent's half of a battle: its paddle, ball and blocks as sprites without bodies,
// turned by 180 degrees into the upper part of the screen, and the buffer that plays the
// opponent's late and bunched position reports back one per tick.
#include <json/json.h>

#include <cstdint>
#include <memory>
#include <string>

#include "battle/GameData.h"
#include "core/util/JsonAccess.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/BlockSprites.h"
#include "game/FieldBodies.h"
#include "game/PlayScene.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr const char* kOppPaddleImage = "game/paddle_n_b03.png";
const engine::Rect kOppPaddleCapInsets(12, 0, 118, 21);
constexpr const char* kOppBallImage = "game/ball.png";
constexpr float kTurnedOver = 180;

// The consumer starts once this many reports wait (a second of play), and shows the
// waiting layer after more than kSilentTicks ticks found nothing; the layer is hidden
// for a moment every kWaitingHideSeconds of a long silence.
constexpr std::size_t kStartBacklog = 10;
constexpr int kSilentTicks = 10;
constexpr float kWaitingHideSeconds = 10.0f;

// The values of "ki" in a play report. Both sides of a battle exchange these numbers, so they have
// to match the pair of the same names in the code that writes the reports.
constexpr int kReportBlock = 0;
constexpr int kReportBall = 1;

// Both bounds are inclusive, since the limits are the last valid indexes and not counts.
bool isOnOppGrid(int column, int row) {
  return column >= 0 && column <= kBattleLastColumn && row >= 0 && row <= kBattleLastRow;
}

int tickOf(const Json::Value& report) { return json::getInt(report, "ti", 0); }

}  // namespace

// Makes the paddle once: a second call, or a failed image, returns false and leaves m_oppBar as it
// was. No extra reference is taken here, unlike for the blocks.
bool PlayScene::addOppBar(float x, float y, float halfWidth, float halfHeight) {
  if (m_oppBar) return false;
  engine::Scale9Sprite* sprite = engine::Scale9Sprite::create(kOppPaddleImage, kOppPaddleCapInsets);
  if (!sprite) return false;
  sprite->setPreferredSize(engine::Size(kNormalPaddleShape.imageWidth, kPaddleImageHeight));
  sprite->setRotation(kTurnedOver);
  placeSprite(sprite, x + kSpawnShiftX, y, 2 * halfWidth, 2 * halfHeight);
  fieldLayer()->addChild(sprite);
  m_oppBar = sprite;
  return true;
}

bool PlayScene::addOppBall(float x, float y, float radius) {
  if (m_oppBall) return false;
  engine::Sprite* sprite = engine::Sprite::create(kOppBallImage);
  if (!sprite) return false;
  placeSprite(sprite, x + kSpawnShiftX, y, 2 * radius, 2 * radius);
  fieldLayer()->addChild(sprite);
  m_oppBall = sprite;
  return true;
}

// Takes a cell that is already mirrored; receiveSetup turns the opponent's own column and row
// before calling. The new block is drawn on the field layer and also listed in m_oppBlocks, where
// changeOppBlockBox finds it by that cell.
bool PlayScene::addOppBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                               float halfHeight) {
  // A cell off the grid or a negative count comes only from a faulty peer.
  if (!isOnOppGrid(column, row) || hitPoints < 0) return false;
  engine::Sprite* sprite = createBlockSprite(code);
  if (!sprite) return false;
  const bool fixed = code == stagefile::kFixedCode;
  auto record = makeBlockRecord(fixed ? kBlockFixed : kBlockBreakable, code, hitPoints, column, row,
                                halfWidth, halfHeight);
  record->score = kBlockScore;
  // Only a fixed block gets a hit animation, and changeOppBlockBox plays it only for that kind.
  record->animation = fixed ? createBlackHitAnimation() : nullptr;
  placeSprite(sprite, record->x, record->y, record->width, record->height);
  // From here the sprite's user data is the sole owner of the record. Whoever drops the sprite
  // from m_oppBlocks must delete the record as well.
  sprite->setUserData(record.release());
  // The list keeps its own reference, so a sprite taken off the layer stays valid here.
  sprite->retain();
  m_oppBlocks.push_back(sprite);
  fieldLayer()->addChild(sprite);
  return true;
}

// Looks for the first block on this mirrored cell and sets its hit points to the reported count,
// so a repeated report does no further damage. An unknown cell, such as one already destroyed,
// changes nothing.
void PlayScene::changeOppBlockBox(int column, int row, int hitPoints) {
  if (hitPoints < 0) return;
  for (auto it = m_oppBlocks.begin(); it != m_oppBlocks.end(); ++it) {
    engine::Sprite* sprite = *it;
    auto* record = static_cast<BLOCKDATA*>(sprite->getUserData());
    if (!record || record->column != column || record->row != row) continue;
    record->hitPoints = hitPoints;
    if (record->kind == kBlockFixed) {
      // A hit during a running animation restarts it instead of playing two at once.
      sprite->stopAllActions();
      if (engine::Animate* animate = engine::Animate::create(record->animation))
        sprite->runAction(animate);
    } else if (hitPoints > 0) {
      // The tile index is the number of hits taken: a block that began with 3 hit points and has 1
      // left shows tile 2.
      if (auto* tiled = dynamic_cast<TiledSprite*>(sprite))
        tiled->setTileIndex(record->initialHitPoints - hitPoints);
    } else {
      // The list's reference keeps the sprite valid after it leaves its layer, so release comes
      // last. The erase invalidates the iterator, which is why the loop must not go on.
      sprite->removeFromParentAndCleanup(true);
      sprite->setUserData(nullptr);
      delete record;
      m_oppBlocks.erase(it);
      sprite->release();
    }
    return;
  }
}

void PlayScene::removeAllOppBlockBox() {
  for (engine::Sprite* sprite : m_oppBlocks) {
    sprite->removeFromParentAndCleanup(true);
    delete static_cast<BodyRecord*>(sprite->getUserData());
    sprite->setUserData(nullptr);
    sprite->release();
  }
  m_oppBlocks.clear();
}

// Takes positions in the opponent's own coordinates and mirrors them here. Running glides are
// stopped first, or they would pull the sprites away from the new place. The paddle's height is
// fixed, so only its x is passed.
void PlayScene::placeOppSprites(float paddleX, float ballX, float ballY, bool ballShown) {
  if (m_oppBar) {
    m_oppBar->stopAllActions();
    m_oppBar->setPosition(mirrorX(paddleX), kOppPaddleY);
  }
  if (m_oppBall) {
    m_oppBall->stopAllActions();
    m_oppBall->setPosition(mirrorX(ballX), mirrorBallY(ballY));
    m_oppBall->setVisible(ballShown);
  }
}

void PlayScene::syncBodyPos_OppBuffer() {
  const int state = m_gameData->gameState;
  if (state != GAME_ST_REVIVAL && state != GAME_ST_PLAY) return;
  if (!m_bufferStarted && m_oppMessages.size() < kStartBacklog) return;

  if (m_oppMessages.empty()) {
    m_emptyTicks += 1;
    // The layer appears on the eleventh empty tick in a row.
    if (m_emptyTicks > kSilentTicks) {
      if (m_waitingLayer) m_waitingLayer->setVisible(true);
      // The check keeps one pending hide instead of asking for another on each empty tick.
      if (!isScheduled(schedule_selector(PlayScene::hideWaitingLayer)))
        scheduleOnce(schedule_selector(PlayScene::hideWaitingLayer), kWaitingHideSeconds);
    }
    return;
  }
  unschedule(schedule_selector(PlayScene::hideWaitingLayer));
  if (m_waitingLayer) m_waitingLayer->setVisible(false);
  m_emptyTicks = 0;

  Json::Value report;
  if (!json::parse(m_oppMessages.front(), report)) {
    m_oppMessages.pop_front();
    return;
  }
  int tick = tickOf(report);
  // receivePlayReport may have moved m_lastAppliedTick ahead to shorten a backlog. With 100
  // applied and 140 newest it becomes 120, so reports 100 to 119 are dropped here and 120 is still
  // shown.
  if (tick < m_lastAppliedTick) {
    m_oppMessages.remove_if([this](const std::string& text) {
      Json::Value buffered;
      return !json::parse(text, buffered) || tickOf(buffered) < m_lastAppliedTick;
    });
    if (m_oppMessages.empty()) return;
    if (!json::parse(m_oppMessages.front(), report)) {
      m_oppMessages.pop_front();
      return;
    }
    tick = tickOf(report);
  }

  const int kind = json::getInt(report, "ki", 0);
  const float paddleX = static_cast<float>(json::getInt(report, "brx", 0));
  const float ballX = static_cast<float>(json::getInt(report, "blx", 0));
  const float ballY = static_cast<float>(json::getInt(report, "bly", 0));
  const bool ballShown = json::getInt(report, "bldi", 0) != 1;
  if (kind == kReportBall) {
    // Widened to 64 bits because the tick comes from the peer and the difference could overflow an
    // int. After tick 40, a report of tick 43 glides for three ticks; a gap of 0 has no duration,
    // so the sprites are placed at once.
    const int64_t gap = int64_t{tick} - m_lastAppliedTick;
    if (gap < 1) {
      placeOppSprites(paddleX, ballX, ballY, ballShown);
    } else {
      // The sprites glide over the time the opponent's ticks say has passed.
      const float seconds = static_cast<float>(gap) * kBattleTickSeconds;
      const engine::Vec2 paddleTarget(mirrorX(paddleX), kOppPaddleY);
      const engine::Vec2 ballTarget(mirrorX(ballX), mirrorBallY(ballY));
      if (m_oppBar) {
        m_oppBar->stopAllActions();
        m_oppBar->runAction(engine::MoveTo::create(seconds, paddleTarget));
      }
      if (m_oppBall) {
        m_oppBall->stopAllActions();
        // Without this flag the ball jumps, so a new ball does not slide across the field from
        // where the last one was lost.
        if (json::getInt(report, "blmv", 0) == 1)
          m_oppBall->runAction(engine::MoveTo::create(seconds, ballTarget));
        else
          m_oppBall->setPosition(ballTarget);
        m_oppBall->setVisible(ballShown);
      }
    }
  } else if (kind == kReportBlock) {
    const int column = json::getInt(report, "x", 0);
    const int row = json::getInt(report, "y", 0);
    if (isOnOppGrid(column, row))
      changeOppBlockBox(mirrorColumn(column), mirrorRow(row), json::getInt(report, "hp", 0));
    placeOppSprites(paddleX, ballX, ballY, ballShown);
  }

  // A copy, because remove erases by value and a reference to the front would point into the
  // element being erased. Identical reports go with it.
  const std::string applied = m_oppMessages.front();
  m_oppMessages.remove(applied);
  m_bufferStarted = true;
  // The next gap is measured from this tick, and receivePlayReport uses it to tell stale block
  // reports.
  m_lastAppliedTick = tick;
}

// Leaves m_emptyTicks alone, so if the silence lasts, the next empty tick shows the layer again.
void PlayScene::hideWaitingLayer(float) {
  if (m_waitingLayer) m_waitingLayer->setVisible(false);
}

}  // namespace selvo
