// Stage records, the battle layouts and the creation and removal of blocks on the grid.
#include <algorithm>
#include <cmath>
#include <string>

#include "battle/GameData.h"
#include "engine/action/Animation.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/PhysicsCategories.h"
#include "game/PlayScene.h"
#include "game/StageData.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

constexpr const char* kStageFile = "raw/stage_all.dat";

// Grid geometry, points.
constexpr float kGridLeft = 24;
constexpr float kGridTop = 631;
constexpr float kColumnPitch = 43;
constexpr float kRowPitch = 20;
constexpr int kColumns = 11;
constexpr float kBlockHalfWidth = 21;
constexpr float kBlockHalfHeight = 9;
constexpr int kBlockValuePerHitPoint = 100;
constexpr int kBlockScore = 100;

constexpr const char* kGreyFrames[] = {"game/block_gray000.png", "game/block_gray001.png",
                                       "game/block_gray002.png"};
constexpr const char* kCodeImages[] = {"game/block_black00.png", nullptr,
                                       "game/block_blue.png",    "game/block_green.png",
                                       "game/block_orange.png",  "game/block_pink.png",
                                       "game/block_purple.png",  "game/block_red.png",
                                       "game/block_sky.png",     "game/block_yellow.png"};
constexpr const char* kBlackFrames[] = {"game/block_black00.png", "game/block_black01.png",
                                        "game/block_black02.png", "game/block_black03.png",
                                        "game/block_black04.png"};
constexpr float kBlackFrameSeconds = 0.07f;

// The battle layouts, grid rows 13 onwards: each string holds the codes of columns
// 0..10, "." an empty cell; an empty string is an empty row.
constexpr int kLayoutFirstRow = 13;
constexpr int kLayoutRows = 7;
constexpr int kLayoutCount = 10;
constexpr const char* kLayouts[kLayoutCount][kLayoutRows] = {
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

std::string triple(int code, int column, int row) {
  return std::to_string(code) + "|" + std::to_string(column) + "|" + std::to_string(row) + "|";
}

// Rows 0 and 1 fixed, row r of 2..10 code r - 1 in every column.
std::string fallbackRecord() {
  constexpr int kRows = 11;
  std::string triples;
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column)
      triples += triple(row < 2 ? 0 : row - 1, column, row);
  return "0|" + std::to_string(kRows * kColumns) + "|" + triples;
}

std::string layoutRecord(int index) {
  std::string triples;
  int count = 0;
  for (int r = 0; r < kLayoutRows; ++r) {
    const std::string cells = kLayouts[index][r];
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
      if (cells[column] == '.') continue;
      triples += triple(cells[column] - '0', column, kLayoutFirstRow + r);
      ++count;
    }
  }
  return "0|" + std::to_string(count) + "|" + triples;
}

// Record k of the stage file, or false when there is none.
bool stageRecord(const std::string& file, int index, std::string* record) {
  if (index < 0) return false;
  std::string text;
  text.reserve(file.size());
  for (char c : file)
    if (c != '"') text += c;
  std::string::size_type start = 0;
  for (int k = 0; k < index; ++k) {
    start = text.find(',', start);
    if (start == std::string::npos) return false;
    ++start;
  }
  const std::string::size_type end = text.find(',', start);
  *record = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  return record->find_first_not_of(" \t\r\n") != std::string::npos;
}

// A cut to a grid index that stays defined for any parsed value; cells far off the grid
// fail the field test anyway.
int cellIndex(float value) {
  constexpr float kLimit = 1000;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

float cellX(int column) { return kGridLeft + kColumnPitch * column; }
float cellY(int row) { return kGridTop - kRowPitch * row; }

void fitToSize(engine::Node* sprite, float halfWidth, float halfHeight) {
  const engine::Size& size = sprite->getContentSize();
  if (size.width > 0) sprite->setScaleX(2 * halfWidth / size.width);
  if (size.height > 0) sprite->setScaleY(2 * halfHeight / size.height);
}

// A block whose image cannot be loaded still gets a sprite to carry its record.
engine::Sprite* blockSprite(int code) {
  engine::Sprite* sprite = nullptr;
  if (code == 1) {
    sprite = TiledSprite::createWithFiles({kGreyFrames[0], kGreyFrames[1], kGreyFrames[2]});
  } else if (code >= 0 && code < static_cast<int>(std::size(kCodeImages))) {
    sprite = TiledSprite::createWithFiles({kCodeImages[code]});
  } else {
    sprite = TiledSprite::createWithFiles({kGreyFrames[0]});
  }
  return sprite ? sprite : engine::Sprite::create();
}

engine::Animation* blackHitAnimation() {
  engine::Animation* animation = engine::Animation::create();
  if (!animation) return nullptr;
  for (const char* frame : kBlackFrames) animation->addSpriteFrameWithFile(frame);
  animation->setDelayPerUnit(kBlackFrameSeconds);
  animation->setRestoreOriginalFrame(true);
  animation->retain();
  return animation;
}

void deleteBlockRecord(BLOCKDATA* record) {
  if (!record) return;
  if (record->animation) record->animation->release();
  delete record;
}

}  // namespace

bool PlayScene::loadStageData(int stageIndex) {
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const std::string path = files->fullPathForFilename(kStageFile);
  const std::string file = path.empty() ? std::string() : files->getStringFromFile(path);
  std::string record;
  // A missing file, or an index past its last record, plays the built-in stage.
  const bool fromFile = !file.empty() && stageRecord(file, stageIndex, &record);
  StageData data;
  data.setData(fromFile ? record : fallbackRecord());
  setBlock(data);
  return fromFile;
}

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
  if (layoutIndex < 0 || layoutIndex >= kLayoutCount) layoutIndex = 0;
  StageData data;
  data.setData(layoutRecord(layoutIndex));
  setBlock(data);
}

bool PlayScene::addBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                            float halfHeight) {
  if (code == 0) return addFixedBlockBox(code, hitPoints, column, row, halfWidth, halfHeight);
  // Not a block code of any stage: a corrupt record makes no block.
  if (code < 0) return false;
  m_gameData->addedCount += 1;
  m_gameData->totalBlockValue += hitPoints * kBlockValuePerHitPoint;

  const float x = cellX(column);
  const float y = cellY(row);
  b2Body* body = addBlockBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  m_blockList->push_back(body);

  engine::Sprite* sprite = blockSprite(code);
  auto* record = new BLOCKDATA;
  record->kind = kBlockBreakable;
  record->hitPoints = hitPoints;
  record->initialHitPoints = hitPoints;
  record->x = x;
  record->y = y;
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  record->alive = 1;
  record->score = kBlockScore;
  record->code = code;
  record->column = column;
  record->row = row;
  if (sprite) {
    if (auto* tiled = dynamic_cast<TiledSprite*>(sprite)) tiled->setTileIndex(0);
    sprite->setOpacity(255);
    sprite->setPosition(x, y);
    fitToSize(sprite, halfWidth, halfHeight);
    sprite->setUserData(record);
    (m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this)->addChild(sprite);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  } else {
    delete record;
  }
  return true;
}

bool PlayScene::addFixedBlockBox(int code, int hitPoints, int column, int row, float halfWidth,
                                 float halfHeight) {
  const float x = cellX(column);
  const float y = cellY(row);
  b2Body* body = addFixedBlockBoxBody(x, y, halfWidth, halfHeight);
  if (!body) return false;
  m_fixedBlockList->push_back(body);

  const bool black = code == 0;
  engine::Sprite* sprite = black ? engine::Sprite::create(kBlackFrames[0]) : blockSprite(code);
  if (!sprite) sprite = engine::Sprite::create();
  auto* record = new BLOCKDATA;
  record->kind = black ? kBlockFixed : kBlockBreakable;
  record->hitPoints = hitPoints;
  record->initialHitPoints = hitPoints;
  record->x = x;
  record->y = y;
  record->width = 2 * halfWidth;
  record->height = 2 * halfHeight;
  record->alive = 1;
  record->score = 0;
  record->code = code;
  record->column = column;
  record->row = row;
  record->animation = black ? blackHitAnimation() : nullptr;
  if (sprite) {
    sprite->setOpacity(255);
    sprite->setPosition(x, y);
    fitToSize(sprite, halfWidth, halfHeight);
    sprite->setUserData(record);
    (m_objectLayer ? static_cast<engine::Node*>(m_objectLayer) : this)->addChild(sprite);
    body->GetUserData().pointer = reinterpret_cast<uintptr_t>(sprite);
  } else {
    deleteBlockRecord(record);
  }
  return true;
}

namespace {

// Inside the field and strictly apart from the first child of every fixture in the world.
bool isFreeCell(b2World* world, const b2AABB& box) {
  constexpr float kLeft = kFieldLeft * kMetresPerPoint;
  constexpr float kRight = kFieldRight * kMetresPerPoint;
  constexpr float kFloor = kFieldFloor * kMetresPerPoint;
  constexpr float kCeiling = kFieldCeiling * kMetresPerPoint;
  if (box.lowerBound.x < kLeft || box.upperBound.x > kRight || box.lowerBound.y < kFloor ||
      box.upperBound.y > kCeiling)
    return false;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      if (fixture->GetShape()->GetChildCount() < 1) continue;
      const b2AABB& other = fixture->GetAABB(0);
      const bool apart =
          box.upperBound.x < other.lowerBound.x || other.upperBound.x < box.lowerBound.x ||
          box.upperBound.y < other.lowerBound.y || other.upperBound.y < box.lowerBound.y;
      if (!apart) return false;
    }
  }
  return true;
}

b2Body* addStaticBox(b2World* world, float x, float y, float halfWidth, float halfHeight,
                     const CollisionFilter& filter) {
  if (!world || !std::isfinite(x) || !std::isfinite(y) || !(halfWidth > 0) || !(halfHeight > 0))
    return nullptr;
  b2AABB box;
  box.lowerBound.Set((x - halfWidth) * kMetresPerPoint, (y - halfHeight) * kMetresPerPoint);
  box.upperBound.Set((x + halfWidth) * kMetresPerPoint, (y + halfHeight) * kMetresPerPoint);
  if (!isFreeCell(world, box)) return nullptr;

  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(x * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(halfWidth * kMetresPerPoint, halfHeight * kMetresPerPoint);
  addFixture(body, shape, kSmoothMaterial, filter);
  return body;
}

}  // namespace

b2Body* PlayScene::addBlockBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addStaticBox(m_world, x, y, halfWidth, halfHeight, kBlockFilter);
}

b2Body* PlayScene::addFixedBlockBoxBody(float x, float y, float halfWidth, float halfHeight) {
  return addStaticBox(m_world, x, y, halfWidth, halfHeight, kFixedBlockFilter);
}

void PlayScene::removeBlockBody(b2Body* body, bool withEffect) {
  if (!body || !m_blockList) return;
  auto it = std::find(m_blockList->begin(), m_blockList->end(), body);
  if (it == m_blockList->end()) return;
  m_blockList->erase(it);
  // A block removed by other means must not stay queued.
  m_blockRemoveList->remove(body);
  OnDestroyBlockBody(body, withEffect);
  deleteBlockRecord(recordOf<BLOCKDATA>(body));
  if (engine::Node* sprite = spriteOf(body)) sprite->removeFromParentAndCleanup(true);
  m_world->DestroyBody(body);
}

void PlayScene::removeAllBlockBody() {
  if (!m_blockList) return;
  const BodyList blocks = *m_blockList;
  for (b2Body* body : blocks) removeBlockBody(body, false);
  m_blockList->clear();
  m_blockRemoveList->clear();
}

void PlayScene::removeAllFixedBlockBody() {
  if (!m_fixedBlockList) return;
  for (b2Body* body : *m_fixedBlockList) {
    deleteBlockRecord(recordOf<BLOCKDATA>(body));
    if (engine::Node* sprite = spriteOf(body)) sprite->removeFromParentAndCleanup(true);
    m_world->DestroyBody(body);
  }
  m_fixedBlockList->clear();
  m_fixedBlockRemoveList->clear();
}

}  // namespace selvo
