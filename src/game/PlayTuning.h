// Every value the play field is tuned with, in one table: units, the field, collision
// categories and materials, sizes and home positions of the bodies, speeds, power-up
// timings, the item kinds, the survival wall, node tags and the result panels. Positions
// and sizes are design points (480 x 800, origin lower left), speeds metres per second,
// times seconds. Values used by one file only (the HUD's layout, an animation's frames)
// stay beside that code.
#pragma once

#include <cstdint>

#include "game/StageFormat.h"

namespace selvo {

// ---- units and the world step
constexpr float kPointsPerMetre = 32.0f;
constexpr float kMetresPerPoint = 0.03125f;
constexpr float kStepSeconds = 1.0f / 60;
// A longer frame drops the time beyond this many steps.
constexpr int kMaxStepsPerFrame = 60;
constexpr int kVelocityIterations = 32;
constexpr int kPositionIterations = 16;
// The game state machine is polled at this interval.
constexpr float kStatePollSeconds = 1.0f / 60;

// ---- the field
constexpr float kFieldLeft = 3;
constexpr float kFieldRight = 477;
constexpr float kFieldFloor = 0;
constexpr float kFieldCeiling = 641;
constexpr float kFieldMiddleX = (kFieldLeft + kFieldRight) / 2;
// A ball crossing below this line is lost.
constexpr float kDeadLineTop = 21;

// ---- collision filters: a contact happens only when each side's mask holds the other's
// category. The wall loop and fixed blocks share a category, so bullets stop at both.
struct CollisionFilter {
  uint16_t category;
  uint16_t mask;
};

constexpr CollisionFilter kWallFilter{0x1000, 0x003A};
constexpr CollisionFilter kDeadLineFilter{0x0100, 0x005A};
constexpr CollisionFilter kBallFilter{0x0008, 0x1154};
constexpr CollisionFilter kPaddleFilter{0x0010, 0x100A};
constexpr CollisionFilter kBlockFilter{0x0004, 0x0028};
constexpr CollisionFilter kFixedBlockFilter{0x1000, 0x003A};
constexpr CollisionFilter kItemFilter{0x0002, 0x1110};
constexpr CollisionFilter kBulletFilter{0x0020, 0x1004};

struct FixtureMaterial {
  float friction;
  float restitution;
  float density;
};

// Walls, dead line, blocks, items and bullets slide; the ball and the paddle grip.
constexpr FixtureMaterial kSmoothMaterial{0, 0.98f, 1};
constexpr FixtureMaterial kGripMaterial{0.9f, 0.98f, 1};

// Balls, paddles, item boxes and bullets are made with x this far left of the centre
// their bodies and sprites take.
constexpr float kSpawnShiftX = 3;

// ---- the paddle
constexpr float kPaddleHomeX = 240;
constexpr float kPaddleHomeY = 121;
constexpr float kPaddleHalfHeight = 10;
// The paddle always rides at y = 121 points, whatever the finger's height.
constexpr float kPaddleRowM = kPaddleHomeY * kMetresPerPoint;
constexpr float kPaddleHalfHeightM = kPaddleHalfHeight * kMetresPerPoint;
// The drawn paddle: its image height and the height it is scaled to.
constexpr float kPaddleImageHeight = 21;
constexpr float kPaddleDrawnHeight = 2 * kPaddleHalfHeight;

// A paddle size's body half-width and image width.
struct PaddleShape {
  float halfWidth;
  float imageWidth;
};

constexpr PaddleShape kNormalPaddleShape{53, 106};
constexpr PaddleShape kSmallPaddleShape{35, 70};
constexpr PaddleShape kBigPaddleShape{67, 134};

// ---- the ball
constexpr float kBallRadius = 9;
// Where a new game's ball waits, and where addBall is called for it.
constexpr float kBallHomeX = 240;
constexpr float kBallHomeY = 142;
constexpr float kBallSpawnX = kBallHomeX - kSpawnShiftX;
// A held ball rests on the paddle: half the paddle's height, the radius and a gap.
constexpr float kHeldBallLift = kPaddleHalfHeight + kBallRadius + 2;
// A held ball is moved with the paddle only when a square of this half-size stays inside
// the field.
constexpr float kHeldBallHalfM = kBallRadius * kMetresPerPoint;

constexpr float kDefaultBallSpeed = 14.142136f;  // the square root of 200
constexpr float kMinBallSpeed = 9.87f;
// Each turn's time-out raises the speed by this factor, up to the cap.
constexpr float kSpeedRise = 1.07f;
constexpr float kBattleSpeedCap = 17.625f;
constexpr float kSurvivalSpeedCap = 25.38f;
// Stage mode's cap by hundreds of stages; later stages keep the last.
constexpr float kStageSpeedCaps[] = {21.15f, 22.56f, 23.265f, 23.97f, 25.38f};

// Launch and paddle steering: the edges send the ball out flat, the middle almost
// straight up (direction (0.9 d + 0.1, 1 - 0.7 |d|), d the hit offset in -1..1).
constexpr float kSteerSide = 0.9f;
constexpr float kSteerBias = 0.1f;
constexpr float kSteerLift = 0.7f;

// A ball leaving a wall or a fixed block with |vy| / |v| below the shallow limit gets its
// vertical speed doubled; with |vx| / |v| below the steep limit it is tilted towards the
// middle by the tilt share of its speed.
constexpr float kShallowLimit = 0.2f;
constexpr float kSteepLimit = 0.05f;
constexpr float kSteepTilt = 0.2f;
// No ball flies flatter than this share of its speed upwards or downwards: doubling a
// vertical speed of zero would leave a ball going sideways for ever. A ball with none at
// all is sent down, towards the paddle.
constexpr float kMinVerticalShare = 0.08f;
// Nor, touching a wall or a fixed block, steeper than this share sideways: Box2D stops
// normal speeds under 1 m/s there and would leave it sliding up and down along it. One
// with none is sent towards the middle.
constexpr float kMinSidewaysShare = 0.08f;

// ---- the ball's course: loops, the last blocks, balls left inside blocks
// A ball that has touched neither a breakable block nor the paddle for kLoopMinSeconds
// and comes back to a bounce it made before (within kLoopMatchPoints, leaving in a
// direction within kLoopMatchCos) is looping; so is one that has touched neither for
// kLoopLongSeconds. The bounce off a wall or a fixed block that shows it is aimed at the
// nearest breakable block it can reach, else at the paddle, else turned.
constexpr float kLoopMinSeconds = 2;
constexpr float kLoopLongSeconds = 6;
constexpr float kLoopMatchPoints = 12;
constexpr float kLoopMatchCos = 0.996f;
constexpr int kLoopBounceMemory = 24;
// When no aim is open, the outgoing direction is turned by this much, more each time.
constexpr float kLoopTurnDegrees = 35;
// Stage mode's anti-stall: with this few breakable blocks left and none hit for a while,
// a bounce off a wall or the paddle leans towards the nearest remaining block, by an
// angle that grows the longer the stall lasts.
constexpr int kStallBlocks = 3;
constexpr float kStallSeconds = 2;
constexpr float kStallLeanDegrees = 15;
constexpr float kStallLeanPerSecond = 15;
constexpr float kStallLeanMaxDegrees = 80;
// An aim must leave the surface it bounces off by at least this share of its speed.
constexpr float kAimLeaveShare = 0.15f;
// A ball deeper than this inside a solid block after a step is put back out of it.
constexpr float kInsideBlockPoints = 1;

// ---- blocks (the grid itself is the stage file's, game/StageFormat.h)
constexpr float kGridLeft = 24;
constexpr float kGridTop = 631;
constexpr float kColumnPitch = 43;
constexpr float kRowPitch = 20;
constexpr float kBlockHalfWidth = 21;
constexpr float kBlockHalfHeight = 9;
constexpr int kBlockValuePerHitPoint = 100;
constexpr int kScorePerHitPoint = 100;
constexpr int kBlockScore = 100;
// Stage mode's combo: a broken block's score is multiplied by the combo, which grows by
// one a block up to the cap and resets on the paddle; a run past kLongRun blocks jumps to
// kLongRunCombo.
constexpr int kComboCap = 5;
constexpr int kLongRun = 10;
constexpr int kLongRunCombo = 10;

constexpr float cellX(int column) { return kGridLeft + kColumnPitch * column; }
constexpr float cellY(int row) { return kGridTop - kRowPitch * row; }

// A block code's picture and the sound of a hit on it, indexed by code. Grey blocks show
// their crack frames and play the break sound on their last hit; fixed blocks have a
// sound of their own.
struct BlockLook {
  const char* image;
  const char* hitSound;
};

constexpr BlockLook kBlockLooks[] = {
    {"game/block_black00.png", nullptr},      {nullptr, "HITBLOCK"},
    {"game/block_blue.png", "BLOCK_SND_3"},   {"game/block_green.png", "BLOCK_SND_6"},
    {"game/block_orange.png", "BLOCK_SND_4"}, {"game/block_pink.png", "BLOCK_SND_1"},
    {"game/block_purple.png", "BLOCK_SND_8"}, {"game/block_red.png", "BLOCK_SND_2"},
    {"game/block_sky.png", "BLOCK_SND_7"},    {"game/block_yellow.png", "BLOCK_SND_5"},
};
constexpr int kBlockLookCount = static_cast<int>(sizeof kBlockLooks / sizeof kBlockLooks[0]);
static_assert(kBlockLookCount == stagefile::kLastColourCode + 1, "one look per block code");
constexpr const char* kGreyBreakSound = "EXPLOSEBLOCK";
constexpr const char* kFixedBlockSound = "UNLIMIT_BLOCK";

// ---- item boxes and what they give
enum class ItemKind { kFireBall, kThreeBalls, kSlowBall, kSmallPaddle, kBigPaddle, kGun, kMagnet };

// code: the record's item code; a drop picks the kind whose [dropFrom, dropTo) holds
// random() mod 100.
struct ItemKindInfo {
  ItemKind kind;
  int code;
  const char* image;
  uint32_t dropFrom;
  uint32_t dropTo;
};

constexpr ItemKindInfo kItemKinds[] = {
    {ItemKind::kFireBall, 2, "game/fireball.png", 40, 48},
    {ItemKind::kThreeBalls, 3, "game/3ball.png", 48, 65},
    {ItemKind::kSlowBall, 4, "game/slowball.png", 90, 100},
    {ItemKind::kSmallPaddle, 5, "game/downsize.png", 0, 20},
    {ItemKind::kBigPaddle, 6, "game/upsize.png", 20, 40},
    {ItemKind::kGun, 7, "game/gun.png", 65, 80},
    {ItemKind::kMagnet, 8, "game/magnet.png", 80, 90},
};
constexpr int kItemKindCount = static_cast<int>(sizeof kItemKinds / sizeof kItemKinds[0]);

constexpr bool itemTableInKindOrder() {
  for (int i = 0; i < kItemKindCount; ++i)
    if (static_cast<int>(kItemKinds[i].kind) != i) return false;
  return true;
}
static_assert(itemTableInKindOrder(), "kItemKinds is indexed by ItemKind");

constexpr float kItemHalfWidth = 18;
constexpr float kItemHalfHeight = 9;
constexpr float kItemFallSpeed = -5;
// Stage mode drops an item after this long without a destroyed block, from just under the
// HUD within the spread of the middle.
constexpr float kIdleItemSeconds = 8;
constexpr float kIdleItemDelay = 0.1f;
constexpr float kIdleDropY = 623;
constexpr float kIdleDropCentreX = 240;
constexpr uint32_t kIdleDropSpread = 158;
// A broken block may drop an item when the destroyed count is a multiple of this and
// random() mod 100 is at most the limit of the stage's hundred.
constexpr int kDropEvery = 3;
constexpr uint32_t kDropLimits[] = {52, 53, 54, 55, 56};
constexpr uint32_t kDropLimitPastLastStage = 50;

// ---- power-ups
constexpr float kFireSeconds = 4;
constexpr float kSlowSeconds = 8;
constexpr float kSlowFactor = 0.7f;
constexpr float kPaddleSizeSeconds = 8;
constexpr float kGunSeconds = 3;
constexpr float kGunVolleySeconds = 0.2f;
constexpr float kGunBarrelX = 27;
constexpr float kBulletHalfWidth = 3;
constexpr float kBulletHalfHeight = 10;
constexpr float kBulletSpeed = 24;
constexpr float kMagnetSeconds = 8;
// The magnet blinks a warning before it ends.
constexpr float kMagnetWarningSeconds = 6.8f;
constexpr float kMagnetBlinkSeconds = 1.2f;
constexpr unsigned kMagnetBlinks = 3;

// ---- the game's course
constexpr float kStartBannerSeconds = 1.8f;
constexpr float kRevivalSeconds = 1.0f;
constexpr float kEndSeconds = 0.5f;
// A held ball launches by itself after this long.
constexpr float kAutoStartSeconds = 3.5f;
constexpr float kStartBlinkSeconds = 1.75f;
constexpr float kRevivalBlinkSeconds = 0.95f;
constexpr unsigned kBallBlinks = 3;
constexpr float kRevivalCountSeconds = 0.9f;
constexpr float kMenuFadeSeconds = 0.5f;
constexpr float kQuitFadeSeconds = 1.0f;

constexpr int kLastStage = stagefile::kStageCount - 1;
// The stage index once the last stage is cleared.
constexpr int kAllCleared = stagefile::kStageCount;
// Every third cleared stage counts towards the review question.
constexpr int kReviewEvery = 3;

// ---- survival: the wall of random blocks
// Survival's first wall, and the lines added as blocks go: one row, or two when few
// blocks are left.
constexpr int kSurvivalFullWall = 110;
constexpr int kSurvivalOneRow = stagefile::kGridColumns;
constexpr int kSurvivalTwoRows = 2 * stagefile::kGridColumns;
constexpr int kSurvivalFewBlocks = stagefile::kGridColumns;
// Block codes 1..9, chosen by random() mod 9 + 1.
constexpr int kSurvivalCodeChoices = 9;
// A shift that leaves any block centre below 4 m (128 points) ends the game.
constexpr int kSurvivalLowestCentreM = 4;
constexpr int kSurvivalLowestStart = 800;
// The wall first moves once more than a fifth of the added blocks are destroyed; then
// after every ten more, or, on a wall of 23 blocks or fewer, every quarter of them.
constexpr int kSurvivalAdvanceShare = 5;
constexpr int kSurvivalSmallWall = 23;
constexpr int kSurvivalAdvanceEvery = 10;
constexpr int kSurvivalSmallWallShare = 4;

// ---- battle layouts
constexpr int kBattleLayoutCount = 10;
constexpr int kBattleLayoutFirstRow = 13;

// ---- battle: the opponent's half, drawn turned by 180 degrees over the own field
// The battle grid's last cell; a cell beyond it is off the opponent's grid.
constexpr int kBattleLastColumn = stagefile::kGridColumns - 1;
constexpr int kBattleLastRow = 25;
constexpr int mirrorColumn(int column) { return kBattleLastColumn - column; }
constexpr int mirrorRow(int row) { return kBattleLastRow - row; }
// The opponent's paddle runs along the ceiling; its ball mirrors the height above the
// opponent's paddle row.
constexpr float kOppPaddleY = kFieldCeiling;
constexpr float mirrorX(float x) { return kFieldRight - x; }
constexpr float mirrorBallY(float y) { return kFieldCeiling - (y - kPaddleHomeY); }
// The reports' tick: both sides count one every 0.1 s of play.
constexpr float kBattleTickSeconds = 0.1f;

// ---- battle: connection health
// Each side pings every 5 s; a pause longer than 20 s leaves the match.
constexpr float kPingSeconds = 5.0f;
constexpr float kPauseLimitSeconds = 20.0f;

// ---- node tags of the ball's and the paddle's children
constexpr int kNormalTrailTag = 1030;
constexpr int kFireTrailTag = 1040;
constexpr int kBallTopTag = 1100;
constexpr int kPaddleGunTag = 10;
constexpr int kPaddleMagnetTag = 20;
// The ball's image frames: normal and fire.
constexpr int kBallNormalFrame = 0;
constexpr int kBallFireFrame = 1;

// ---- the panels of showEffectLayer(kind, arg)
enum EffectLayerKind {
  kEffectStartBanner = 0,
  kEffectSurvivalResult = 1,
  kEffectStageClear = 2,
  kEffectGameOver = 3,
  kEffectBattleResult = 4,  // arg 1: lost, else won
  kEffectContinueOffer = 5,
};

// ---- leaderboards of sendLeaderBoardScore(kind)
enum LeaderBoardKind {
  kBoardSurvivalBest = 0,
  kBoardBattleWins = 1,
  kBoardStageScoreTotal = 2,
};

// ---- the play scene's popups (pause questions, the review question)
constexpr float kPopupCentreX = 240;
constexpr float kPopupCentreY = 200;

}  // namespace selvo
