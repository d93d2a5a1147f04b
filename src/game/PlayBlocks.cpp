// Stage records, the battle layouts and the creation and removal of blocks on the grid.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GameData.h"
#include "core/util/kvutils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/BlockSprites.h"
#include "game/FieldBodies.h"
#include "game/PlayScene.h"
#include "game/StageData.h"
#include "game/StageFile.h"
#include "game/StageFormat.h"

namespace selvo {

namespace {

// The battle layouts, grid rows 13 onwards: each string holds the codes of columns
// 0..10, "." an empty cell; an empty string is an empty row.
constexpr int kLayoutRows = 7;
// First index is the layout, second the row counted from kBattleLayoutFirstRow; each digit is a
// block code.
constexpr const char* kLayouts[kBattleLayoutCount][kLayoutRows] = {
    {"00000000000", "17141614171", "38532323583", "57654245675", "73982428937", "", ""},
    {"00000000000", "12141414121", "925.757.529", "32...5...23", "1....5....1", "", ""},
    {"00000000000", "14131.18121", "14131.18121", ".1..555..1.", "", "", ""},
    {"00000000000", "44339993344", "41319191314", "4.3.9.9.3.4", "44339993344", "", ""},
    {"00000000000", "12241114331", "22244.44333", ".224...433.", "..4.....4..", "", ""},
    {"00000000000", "13331114441", "33.33144.44", "3.2.3.4.7.4", "32223.47774", "", ""},
    {"00000000000", "1.1317141.1", "", "1.1316141.1", "1.1316141.1", ".....5.....", ""},
    {"00000000000", "1.1.1.1.1.1", ".2.2.2.2.2.", "1.1.1.1.1.1", ".3.5.9.5.3.", "", ".....0....."},
    {"00000000000", "11.........", "4444.......", "66666666...", "11111111118", "", ""},
    {"00000000000", "1.7..1..7.1", "440.8.8.044", "4.5.333.5.4", "445.3.3.544", "..5533355..", ""},
};

// Each number is followed by a separator, the last one too, so triples can be joined end to end.
std::string triple(int code, int column, int row) {
  const char bar = stagefile::kFieldSeparator;
  return std::to_string(code) + bar + std::to_string(column) + bar + std::to_string(row) + bar;
}

// Rows 0 and 1 fixed, row r of 2..10 code r - 1 in every column.
std::string fallbackRecord() {
  // The count in the header must equal the number of triples written, so both come from kRows and
  // kGridColumns. Row 2 gets code 1, row 10 code 9.
  constexpr int kRows = 11;
  std::string triples;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < stagefile::kGridColumns; ++column)
      triples += triple(row < 2 ? stagefile::kFixedCode : row - 1, column, row);
  return "0|" + std::to_string(kRows * stagefile::kGridColumns) + "|" + triples;
}

// Turns a layout into the same text form as a stage record, so both pass through StageData and
// setBlock. The row "925.757.529" yields nine triples, the first with code 9 in column 0. The
// index must be in range; setBlockFull sees to that.
std::string layoutRecord(int index) {
  std::string triples;
  int count = 0;
  for (int r = 0; r < kLayoutRows; ++r) {
    const std::string cells = kLayouts[index][r];
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      // Empty cells are left out of the count as well, since setBlock uses it as its loop limit.
      if (cells[column] == '.') continue;
      triples += triple(cells[column] - '0', column, kBattleLayoutFirstRow + r);
      ++count;
    }
  }
  return "0|" + std::to_string(count) + "|" + triples;
}

// A cut to a grid index that stays defined for any parsed value; cells far off the grid
// fail the field test anyway.
int cellIndex(float value) {
  // Casting a float beyond the int range is undefined, so the value is limited first; 12.9 then
  // cuts to 12.
  constexpr float kLimit = 1000;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// Blocks are created either way; the result only tells whether the record came from the stage
// file.
bool PlayScene::loadStageData(int stageIndex) {
  std::string record;
  // A missing file, or an index past its last record, plays the built-in stage.
  const bool fromFile = StageFile::resources().record(stageIndex, &record);
  StageData data;
  data.setData(fromFile ? record : fallbackRecord());
  setBlock(data);
  m_playedStageIndex = stageIndex;
  return fromFile;
}

// In the default case only the first player picks a layout and builds it; for the other player no
// blocks are made here.
void PlayScene::buildModeBlocks() {
  switch (m_gamemode) {
    case GameData::kModeSurvival: addBlockLine(kSurvivalFullWall); break;
    case GameData::kModeStage: loadStageData(m_stageIdx); break;
    default:
      if (isFirstPlayer()) {
        m_layoutIndex = static_cast<int>(kvutils::rand() % kBattleLayoutCount);
        setBlockFull(m_layoutIndex);
      }
      break;
  }
}

// The count comes from the record's text and may exceed what was parsed. Building stops at the
// first index that one of the four lists lacks: a count of 5 with only 3 codes gives blocks 0 to
// 2.
void PlayScene::setBlock(const StageData& data) {
  for (int i = 0; i < data.count; ++i) {
    const std::size_t at = static_cast<std::size_t>(i);
    if (at >= data.codes.size() || at >= data.hitPoints.size() || at >= data.columns.size() ||
        at >= data.rows.size())
      return;
    addBlockBox(data.codes[at], data.hitPoints[at], cellIndex(data.columns[at]),
                cellIndex(data.rows[at]), kBlockHalfWidth, kBlockHalfHeight);
  }
}

void PlayScene::setBlockFull(int layoutIndex) {
  // Keeps layoutRecord from indexing past kLayouts; a bad index plays layout 0.
  if (layoutIndex < 0 || layoutIndex >= kBattleLayoutCount) layoutIndex = 0;
  StageData data;
  data.setData(layoutRecord(layoutIndex));
  setBlock(data);
}

// Returns false when no block results. The fixed code branches off before the counters, so black
// blocks add nothing to addedCount or to totalBlockValue, which the star gauge measures the score
// against.
bool PlayScene::addBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                            float halfHeight) {
  if (code == stagefile::kFixedCode)
    return addFixedBlockBox(code, hitPoints, column, row, halfWidth, halfHeight);
  // Not a block code of any stage: a corrupt record makes no block.
  if (code < 0) return false;
  m_gameData->addedCount += 1;
  m_gameData->totalBlockValue += hitPoints * kBlockValuePerHitPoint;

  const float x = cellX(column);
  const float y = cellY(row);
  b2Body* body = addBlockBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  // Listed before the sprite is attached, because attachSprite takes the body out of this list and
  // destroys it when the sprite is null.
  m_blockList->push_back(body);

  engine::Sprite* sprite = createBlockSprite(code);
  if (sprite) placeSprite(sprite, x, y, 2 * halfWidth, 2 * halfHeight);
  auto record =
      makeBlockRecord(kBlockBreakable, code, hitPoints, column, row, halfWidth, halfHeight);
  // Starting value only: in stage and survival mode the breaking hit overwrites it.
  record->score = kBlockScore;
  // Ownership of the record passes to the sprite here; after a failure the body is gone and must
  // not be used.
  if (!attachSprite(body, m_blockList.get(), sprite, std::move(record), fieldLayer())) return false;
  // Fire opens every block, also one that appears while it burns.
  if (isFireOn())
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(true);
  return true;
}

// Only kFixedCode makes a record of the fixed kind. Another code gets the breakable kind, yet its
// body still carries the fixed filter and sits in the fixed list.
bool PlayScene::addFixedBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                                 float halfHeight) {
  const float x = cellX(column);
  const float y = cellY(row);
  b2Body* body = addFixedBlockBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  m_fixedBlockList->push_back(body);

  const bool black = code == stagefile::kFixedCode;
  engine::Sprite* sprite = createBlockSprite(code);
  if (sprite) placeSprite(sprite, x, y, 2 * halfWidth, 2 * halfHeight);
  auto record = makeBlockRecord(black ? kBlockFixed : kBlockBreakable, code, hitPoints, column, row,
                                halfWidth, halfHeight);
  record->score = 0;
  // The record's destructor releases this animation, so it lives as long as the block.
  record->animation = black ? createBlackHitAnimation() : nullptr;
  return attachSprite(body, m_fixedBlockList.get(), sprite, std::move(record), fieldLayer());
}

b2Body* PlayScene::addBlockBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addStaticBox(m_world, x, y, halfWidth, halfHeight, kBlockFilter);
}

// Shares its category with the wall loop, so a bullet touching it is removed without a hit on the
// block; contact code tells the wall apart by its body pointer.
b2Body* PlayScene::addFixedBlockBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addStaticBox(m_world, x, y, halfWidth, halfHeight, kFixedBlockFilter);
}

// A body that is not in the list is ignored, so a repeated call never reaches freed memory through
// the pointer. With effect it scores the block, without it the block just goes.
void PlayScene::removeBlockBody(b2Body* body, bool withEffect) {
  if (!body || !m_blockList) return;
  auto it = std::find(m_blockList->begin(), m_blockList->end(), body);
  if (it == m_blockList->end()) return;
  m_blockList->erase(it);
  // A block removed by other means must not stay queued.
  m_blockRemoveList->remove(body);
  // Must come before destroyBody, which deletes the record and removes the sprite this call reads.
  OnDestroyBlockBody(body, withEffect);
  destroyBody(body);
}

void PlayScene::removeAllBlockBody() {
  if (!m_blockList) return;
  // Walks a copy, since removeBlockBody erases from the list and would invalidate the loop's
  // iterator.
  const BodyList blocks = *m_blockList;
  for (b2Body* body : blocks) removeBlockBody(body, false);
  m_blockList->clear();
  m_blockRemoveList->clear();
}

void PlayScene::removeAllFixedBlockBody() {
  if (!m_fixedBlockList) return;
  // No copy is needed here: destroyBody leaves the list alone, and it is cleared afterwards.
  for (b2Body* body : *m_fixedBlockList) destroyBody(body);
  m_fixedBlockList->clear();
  m_fixedBlockRemoveList->clear();
}

}  // namespace selvo
