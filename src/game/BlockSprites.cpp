/*
 * Turns a block's code into its sprite and a block's values into a fresh record. The fixed and
 * grey codes are tested before the coloured range, so they win whatever their numbers are. The
 * fixed block's sprite and its hit animation draw on one frame list, so the block rests on the
 * image the animation starts with.
 */
#include "game/BlockSprites.h"

#include "engine/action/Animation.h"
#include "engine/scene/Sprite.h"
#include "game/PlayTuning.h"
#include "game/StageFormat.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr const char* kGreyFrames[] = {"game/block_gray000.png", "game/block_gray001.png",
                                       "game/block_gray002.png"};
constexpr const char* kBlackFrames[] = {"game/block_black00.png", "game/block_black01.png",
                                        "game/block_black02.png", "game/block_black03.png",
                                        "game/block_black04.png"};
// Five frames of 0.07 s make one hit animation last 0.35 s.
constexpr float kBlackFrameSeconds = 0.07f;

}  // namespace

engine::Sprite* createBlockSprite(int code) {
  engine::Sprite* sprite = nullptr;
  if (code == stagefile::kFixedCode) {
    sprite = engine::Sprite::create(kBlackFrames[0]);
  } else if (code == stagefile::kGreyCode) {
    sprite = TiledSprite::createWithFiles({kGreyFrames[0], kGreyFrames[1], kGreyFrames[2]});
  } else if (code > 0 && code < kBlockLookCount) {
    sprite = TiledSprite::createWithFiles({kBlockLooks[code].image});
  } else {
    sprite = TiledSprite::createWithFiles({kGreyFrames[0]});
  }
  if (!sprite) return engine::Sprite::create();
  // The fixed block is a plain sprite, so it fails this cast and has no tile to choose.
  if (auto* tiled = dynamic_cast<TiledSprite*>(sprite)) tiled->setTileIndex(0);
  return sprite;
}

engine::Animation* createBlackHitAnimation() {
  engine::Animation* animation = engine::Animation::create();
  if (!animation) return nullptr;
  for (const char* frame : kBlackFrames) animation->addSpriteFrameWithFile(frame);
  animation->setDelayPerUnit(kBlackFrameSeconds);
  animation->setRestoreOriginalFrame(true);
  // This extra reference goes to the receiver, who must release it.
  animation->retain();
  return animation;
}

std::unique_ptr<BLOCKDATA> makeBlockRecord(int kind, int code, int hitPoints, int column, int row,
                                           float halfWidth, float halfHeight) {
  auto record = std::make_unique<BLOCKDATA>();
  record->kind = kind;
  record->hitPoints = hitPoints;
  record->initialHitPoints = hitPoints;
  record->x = cellX(column);
  record->y = cellY(row);
  // Callers pass halves, as for SetAsBox, but the record keeps full sizes: 20 becomes 40.
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  record->alive = 1;
  record->code = code;
  record->column = column;
  record->row = row;
  return record;
}

}  // namespace selvo
