// The ball's bounces: off the paddle, which steers it by where it lands; off the walls and
// fixed blocks, which straighten out angles that would keep it flat or vertical for ever.
#include <algorithm>
#include <cmath>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/action/Animate.h"
#include "engine/scene/Sprite.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

constexpr float kSpeedEpsilon = 1.1920929e-7f;

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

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
  const float middle = kFieldMiddleX * kMetresPerPoint;
  const float side = ball->GetPosition().x < middle ? 1.0f : -1.0f;
  ball->SetLinearVelocity(b2Vec2(side * kSteepTilt * speed, v.y));
}

}  // namespace

void PlayScene::onWallBodyCollide(b2Body* ball) {
  shallowAngleFix(ball);
  steepAngleFix(ball);
}

void PlayScene::onPaddleBodyCollide(b2Body* ball, b2Body* paddle) {
  if (!ball || !paddle) return;
  PADDLEDATA* paddleData = recordOf<PADDLEDATA>(paddle);
  const float speed = ball->GetLinearVelocity().Length();
  const float halfWidth = paddleData ? paddleData->width / 2 : 0;
  const float ratio = halfWidth > 0 ? (ball->GetPosition().x - paddle->GetPosition().x) *
                                          kPointsPerMetre / halfWidth
                                    : 0;
  noteUsefulHit(ball);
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

void PlayScene::onFixedBlockBodyCollide(b2Body* ball, b2Body* fixedBlock) {
  if (ball) onWallBodyCollide(ball);
  BLOCKDATA* record = recordOf<BLOCKDATA>(fixedBlock);
  if (record && record->animation) {
    if (engine::Node* sprite = spriteOf(fixedBlock)) {
      sprite->stopAllActions();
      if (engine::Animate* animate = engine::Animate::create(record->animation))
        sprite->runAction(animate);
    }
  }
  if (record && m_gamemode == GameData::kModeBattle) reportFixedBlockHit(*record);
  playSound(kFixedBlockSound);
}

}  // namespace selvo
