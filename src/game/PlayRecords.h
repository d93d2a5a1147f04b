// The records hung on the sprites of the play field. A body's user data is its sprite;
// a sprite's user data is one of these records (bullets carry none). The play scene's
// body functions (PlayBodies.cpp) hang them on and delete them with the body. Each record
// says which kind it is, so PlayScene::recordOf can check what it hands out.
#pragma once

#include "game/PlayTuning.h"

namespace engine {
class Animation;
}

namespace selvo {

enum class RecordKind { kBall, kPaddle, kBlock, kItem };

struct BodyRecord {
  explicit BodyRecord(RecordKind kind) : recordKind(kind) {}
  virtual ~BodyRecord() = default;
  BodyRecord(const BodyRecord&) = delete;
  BodyRecord& operator=(const BodyRecord&) = delete;

  const RecordKind recordKind;
};

enum PADDLEDATA_SIZE {
  PADDLEDATA_SIZE_NORMAL = 1,
  PADDLEDATA_SIZE_BIG = 2,
  PADDLEDATA_SIZE_SMALL = 4,
};

constexpr int kBallHeld = 1;
constexpr int kBallMoving = 2;
constexpr int kBallFlagFire = 2;
constexpr int kPaddleFlagGun = 8;
constexpr int kPaddleFlagMagnet = 16;

struct BALLDATA : BodyRecord {
  static constexpr RecordKind kRecordKind = RecordKind::kBall;
  BALLDATA() : BodyRecord(kRecordKind) {}

  int state = kBallHeld;
  int flags = 1;
  float spawnX = 0;  // includes the +3 of addBall; spawnY is the held ball's height
  float spawnY = 0;
  float radius = 0;           // points
  float launchVelocityX = 0;  // m/s
  float launchVelocityY = 0;
  float launchSpeed = 0;
  float offsetOnPaddle = 0;  // (ball x - paddle x) / (paddle width / 2)

  // The loop detector's memory (PlayBallCourse.cpp): seconds in flight since the ball
  // last touched a breakable block or the paddle, and the bounces made since then
  // (points, and the direction the ball left in), oldest overwritten first.
  struct Bounce {
    float x = 0;
    float y = 0;
    float dx = 0;
    float dy = 0;
  };
  float sinceUsefulHit = 0;
  Bounce bounces[kLoopBounceMemory];
  int bounceCount = 0;
  // Loops steered out of since the last useful hit: each blind turn is wider.
  int loopTurns = 0;
};

struct PADDLEDATA : BodyRecord {
  static constexpr RecordKind kRecordKind = RecordKind::kPaddle;
  PADDLEDATA() : BodyRecord(kRecordKind) {}

  int flags = 1;
  int size = PADDLEDATA_SIZE_NORMAL;
  float x = 0;  // the last position handed to setPaddlePos, points
  float y = 0;
  float width = 0;
  float height = 0;
  int comboCount = 0;
  int runCount = 0;
};

constexpr int kBlockBreakable = 1;
constexpr int kBlockFixed = 2;

struct BLOCKDATA : BodyRecord {
  static constexpr RecordKind kRecordKind = RecordKind::kBlock;
  BLOCKDATA() : BodyRecord(kRecordKind) {}
  // Releases the hit animation.
  ~BLOCKDATA() override;

  int kind = kBlockBreakable;
  int hitPoints = 0;
  int initialHitPoints = 0;
  float x = 0;  // centre, points
  float y = 0;
  float width = 42;
  float height = 18;
  unsigned char alive = 1;
  int score = 100;
  int code = 0;
  int column = 0;
  int row = 0;
  engine::Animation* animation = nullptr;  // retained; a fixed block's hit animation
};

struct ITEMDATA : BodyRecord {
  static constexpr RecordKind kRecordKind = RecordKind::kItem;
  ITEMDATA() : BodyRecord(kRecordKind) {}

  int code = 0;  // the item kind's code (PlayTuning.h)
  float x = 0;
  float y = 0;
  float width = 36;
  float height = 18;
  unsigned char alive = 1;
};

}  // namespace selvo
