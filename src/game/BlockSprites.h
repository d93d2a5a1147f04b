// The look and the record of a block by its code, shared by the field's own blocks and
// the opponent's mirror so both halves of a battle make a block alike.
#pragma once

#include <memory>

#include "game/PlayRecords.h"

namespace engine {
class Animation;
class Sprite;
}  // namespace engine

namespace selvo {

// The block's sprite at its first frame: the black fixed block, the grey block with its
// crack frames, a coloured block, or grey for an unknown code. A block whose image cannot
// be loaded still gets an empty sprite to carry its record.
engine::Sprite* createBlockSprite(int code);
// The black block's hit animation, returning to its first frame; retained for the
// block's record, or null.
engine::Animation* createBlackHitAnimation();
// A block's record at cell (column, row) with its full hit points, alive; score and
// animation are the caller's.
std::unique_ptr<BLOCKDATA> makeBlockRecord(int kind, int code, int hitPoints, int column, int row,
                                           float halfWidth, float halfHeight);

}  // namespace selvo
