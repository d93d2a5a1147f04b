#include "apps/sim/Bot.h"

#include <algorithm>
#include <cmath>

#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "game/PlayRecords.h"
#include "game/PlayScene.h"
#include "game/PlayTuning.h"
#include "screens/TitleScene.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr float kPaddleY = kPaddleHomeY;
// The height of a ball's centre when it meets the paddle's top.
constexpr float kContactY = kPaddleY + kPaddleHalfHeight + kBallRadius;
constexpr float kFingerY = 130;
// Held balls are let go after this many frames, so revival banners can finish.
constexpr int kHoldFrames = 20;
constexpr float kWayChangeSeconds = 7;
// The accept button of the continue panel (centre of a 400 x 473 board at (240, 400)).
constexpr engine::Vec2 kContinueAccept{240, 400 - 473.0f / 2 + 90};
// The title's battle button.
constexpr engine::Vec2 kTitleBattle{240, 250};
// A battle request that brought no match by then is made again.
constexpr double kBattleAgainSeconds = 10;
constexpr double kRetryAgainSeconds = 1;

// x where a ball moving from p with velocity v reaches height y, folded between the walls.
float landingX(const b2Vec2& p, const b2Vec2& v, float y) {
  const float px = p.x * kPointsPerMetre;
  const float py = p.y * kPointsPerMetre;
  if (v.y >= -1e-3f) return px;
  const float t = (py - y) / (-v.y * kPointsPerMetre);
  const float left = kFieldLeft + kBallRadius;
  const float right = kFieldRight - kBallRadius;
  const float span = right - left;
  float x = px + v.x * kPointsPerMetre * t - left;
  x = std::fmod(x, 2 * span);
  if (x < 0) x += 2 * span;
  if (x > span) x = 2 * span - x;
  return left + x;
}

// The ball that needs the paddle first: the lowest one coming down.
const b2Body* urgentBall(PlayScene& scene) {
  const b2Body* best = nullptr;
  float bestTime = 1e9f;
  for (const b2Body* ball : scene.ballList()) {
    const b2Vec2 v = ball->GetLinearVelocity();
    const float y = ball->GetPosition().y * kPointsPerMetre;
    const float time = v.y < -1e-3f ? (y - kContactY) / (-v.y * kPointsPerMetre) : 1e6f + y;
    if (time < bestTime) {
      bestTime = time;
      best = ball;
    }
  }
  return best;
}

// The block to send the ball to: in the lowest row of blocks, the one farthest from where
// the ball comes down, so the ball crosses the field instead of bouncing in one column.
engine::Vec2 blockTarget(PlayScene& scene, float landingX) {
  constexpr float kRowSlack = 25;
  float lowestY = 800;
  for (const b2Body* block : scene.blockList())
    lowestY = std::min(lowestY, block->GetPosition().y * kPointsPerMetre);
  engine::Vec2 best{240, 600};
  float bestDistance = -1;
  for (const b2Body* block : scene.blockList()) {
    const engine::Vec2 p(block->GetPosition().x * kPointsPerMetre,
                         block->GetPosition().y * kPointsPerMetre);
    if (p.y > lowestY + kRowSlack) continue;
    const float distance = std::fabs(p.x - landingX);
    if (distance > bestDistance) {
      bestDistance = distance;
      best = p;
    }
  }
  return best;
}

// Whether a fixed block stands between two points (design points).
bool blockedByFixedBlock(PlayScene& scene, const engine::Vec2& from, const engine::Vec2& to) {
  class Probe : public b2RayCastCallback {
   public:
    explicit Probe(const b2Body* wall) : m_wall(wall) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2&, const b2Vec2&, float) override {
      if (fixture->GetBody() == m_wall ||
          fixture->GetFilterData().categoryBits != kFixedBlockFilter.category)
        return -1;
      blocked = true;
      return 0;
    }
    bool blocked = false;

   private:
    const b2Body* m_wall;
  };
  if (from.distance(to) < 1) return false;
  Probe probe(scene.getWallBody());
  scene.getWorld()->RayCast(&probe, b2Vec2(from.x * kMetresPerPoint, from.y * kMetresPerPoint),
                            b2Vec2(to.x * kMetresPerPoint, to.y * kMetresPerPoint));
  return probe.blocked;
}

// Where to send the ball from x to reach target: straight, or by one of the side walls
// when a fixed block is in the way (the wall's mirror image of the target). `turn`
// changes the choice when several ways are open, so a shot that keeps missing is varied.
engine::Vec2 openWay(PlayScene& scene, float x, const engine::Vec2& target, int turn) {
  const float left = kFieldLeft + kBallRadius;
  const float right = kFieldRight - kBallRadius;
  const engine::Vec2 from(x, kContactY);
  const engine::Vec2 ways[3] = {
      target, {2 * left - target.x, target.y}, {2 * right - target.x, target.y}};
  engine::Vec2 open[3];
  int count = 0;
  for (const engine::Vec2& way : ways) {
    // The point where a mirrored path meets its wall.
    engine::Vec2 bend = way;
    if (way.x < left || way.x > right) {
      const float wallX = way.x < left ? left : right;
      const float t = (wallX - from.x) / (way.x - from.x);
      bend = {wallX, from.y + t * (way.y - from.y)};
    }
    const bool clear =
        !blockedByFixedBlock(scene, from, bend) && !blockedByFixedBlock(scene, bend, target);
    if (clear) open[count++] = way;
  }
  if (count == 0) return ways[turn % 3];
  return open[turn % count];
}

// The offset on the paddle that sends the ball along slope = dx / dy: the paddle gives
// (0.9 d + 0.1, 1 - 0.7 |d|).
float offsetForSlope(float slope) {
  const float d = slope >= kSteerBias ? (slope - kSteerBias) / (kSteerSide + kSteerLift * slope)
                                      : (slope - kSteerBias) / (kSteerSide - kSteerLift * slope);
  return std::clamp(d, -0.85f, 0.85f);
}

}  // namespace

PlayScene* runningPlayScene() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren())
    if (auto* play = dynamic_cast<PlayScene*>(child)) return play;
  return nullptr;
}

TitleScene* runningTitleScene() {
  engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
  if (!scene) return nullptr;
  for (engine::Node* child : scene->getChildren())
    if (auto* title = dynamic_cast<TitleScene*>(child)) return title;
  return nullptr;
}

engine::Vec2 Bot::aim(PlayScene& scene, int turn) {
  const b2Body* ball = urgentBall(scene);
  const PADDLEDATA* paddle = PlayScene::recordOf<PADDLEDATA>(scene.getPaddleBody());
  const float halfWidth = paddle && paddle->width > 0 ? paddle->width / 2 : 53;
  if (!ball) return {240, kFingerY};
  const float x = landingX(ball->GetPosition(), ball->GetLinearVelocity(), kContactY);
  // The paddle sends the ball out at (0.9 d + 0.1, 1 - 0.7 |d|) for a hit at offset d:
  // pick d so that it leaves towards the blocks.
  const engine::Vec2 target = openWay(scene, x, blockTarget(scene, x), turn);
  const float dx = target.x - x;
  const float dy = std::max(40.0f, target.y - kContactY);
  const float d = offsetForSlope(std::clamp(dx / dy, -1.5f, 1.5f));
  const float paddleX =
      std::clamp(x - d * halfWidth, kFieldLeft + halfWidth + 1, kFieldRight - halfWidth - 1);
  return {paddleX, kFingerY};
}

void Bot::step() {
  if (m_releasePending) {
    m_host.release(m_tapAt.x, m_tapAt.y);
    m_releasePending = false;
    return;
  }
  if (m_plan.battle) {
    if (TitleScene* title = runningTitleScene()) {
      startBattle(*title);
      return;
    }
  }
  PlayScene* scene = runningPlayScene();
  if (!scene || !scene->getGameData()) return;
  const bool battle = scene->getGameData()->gameMode == GameData::kModeBattle;
  if (!battle && scene->getContinueLayer() && scene->getContinueLayer()->isVisible()) {
    acceptContinue(*scene);
    return;
  }
  // A battle's questions (the opponent left, no answer to the pings) are not the bot's to
  // answer: it leaves them standing, as a player who walked away would.
  if (battle && scene->isUpLayerExistAndModal()) {
    liftFinger();
    return;
  }
  if (scene->getGameData()->gameState != GAME_ST_PLAY) {
    // Between games the finger is lifted, so panels and buttons get clean taps.
    liftFinger();
    if (battle) battleResult(*scene);
    return;
  }
  play(*scene);
}

void Bot::liftFinger() {
  if (!m_fingerDown) return;
  m_host.release(m_finger.x, m_finger.y);
  m_fingerDown = false;
}

void Bot::startBattle(TitleScene& title) {
  liftFinger();
  if (!title.isInputEnabled() || title.isUpLayerExistAndModal()) return;
  if (m_battlePressedAt >= 0 && m_host.seconds() - m_battlePressedAt < kBattleAgainSeconds) return;
  m_battlePressedAt = m_host.seconds();
  tapOverTwoSteps(kTitleBattle);
}

void Bot::battleResult(PlayScene& scene) {
  const GameData& game = *scene.getGameData();
  if (game.ended && !m_lastEnded) ++m_gamesEnded;
  m_lastEnded = game.ended;
  if (!game.ended || game.myRetry || m_gamesEnded > m_plan.rematches) return;
  // A tap while the panel still comes in is not taken; the next one may be.
  if (m_retryPressedAt >= 0 && m_host.seconds() - m_retryPressedAt < kRetryAgainSeconds) return;
  const engine::Node* panel = scene.getResultLayer();
  const TouchSprite* retry = scene.getResultButton(2);
  if (!panel || !panel->isVisible() || !retry || !retry->isVisible() || !retry->getParent()) return;
  const engine::Vec2 at = retry->getParent()->convertToWorldSpace(retry->getPosition());
  m_retryPressedAt = m_host.seconds();
  tapOverTwoSteps(at);
}

void Bot::tapOverTwoSteps(const engine::Vec2& at) {
  m_host.press(at.x, at.y);
  m_tapAt = at;
  m_releasePending = true;
}

void Bot::acceptContinue(PlayScene&) {
  liftFinger();
  m_host.tap(kContinueAccept.x, kContinueAccept.y);
}

void Bot::play(PlayScene& scene) {
  bool anyHeld = false;
  for (const b2Body* ball : scene.ballList()) {
    const BALLDATA* record = PlayScene::recordOf<BALLDATA>(ball);
    if (record && record->state == kBallHeld) anyHeld = true;
  }
  // A new way to the blocks every few seconds, so a shot that keeps missing is varied.
  const int turn = static_cast<int>(m_host.seconds() / kWayChangeSeconds);
  const engine::Vec2 target = aim(scene, turn);
  if (!m_fingerDown) {
    m_finger = target;
    m_host.press(m_finger.x, m_finger.y);
    m_fingerDown = true;
    return;
  }
  m_finger = target;
  m_host.move(m_finger.x, m_finger.y);
  // Lifting the finger launches a held ball; the next frame puts it down again.
  m_heldFrames = anyHeld ? m_heldFrames + 1 : 0;
  if (m_heldFrames >= kHoldFrames) {
    m_host.release(m_finger.x, m_finger.y);
    m_fingerDown = false;
    m_heldFrames = 0;
  }
}

}  // namespace selvo
