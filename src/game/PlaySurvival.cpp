// Survival: the wall of random blocks that moves down by whole rows as blocks are broken.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/kvutils.h"
#include "engine/scene/Node.h"
#include "game/PhysicsCategories.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

// Keeps the survival wall coming down and ends the game when it gets too low. checkSurvivalLines
// compares the destroyed and added counts and decides when a move is due; addBlockLine shifts all
// blocks and fills the freed rows at the top. A wall that sinks too far costs a life there, and
// checkSurvivalLines sees the missing life afterwards.
constexpr int kColumns = 11;
constexpr float kRowPitch = 20;  // points
constexpr int kCodeChoices = 9;
constexpr int kGreyHitPoints = 3;
constexpr float kBlockHalfWidth = 21;
constexpr float kBlockHalfHeight = 9;
// A shift that leaves any block centre below 4 m (128 points) ends the game.
constexpr int kLowestCentreMetres = 4;
// Higher than any block centre in metres, so with both lists empty the first wall passes the
// height test.
constexpr int kLowestStart = 800;
constexpr int kFullWall = 110;
constexpr int kTwoRows = 22;
constexpr int kOneRow = 11;
constexpr int kFewBlocks = 11;
constexpr int kAdvanceShare = 5;
constexpr int kSmallWall = 23;
constexpr int kAdvanceEvery = 10;
constexpr int kSmallWallShare = 4;

// Body, sprite and record must move together. The height is cut to whole metres, so 4.9 counts as
// 4 and 3.9 as 3.
void shiftDown(BodyList& blocks, float metres, int rows, int* lowest) {
  for (b2Body* body : blocks) {
    const b2Vec2 p(body->GetPosition().x, body->GetPosition().y - metres);
    body->SetTransform(p, body->GetAngle());
    if (engine::Node* sprite = PlayScene::spriteOf(body))
      sprite->setPosition(p.x * kPointsPerMetre, p.y * kPointsPerMetre);
    if (BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(body)) {
      record->y = p.y * kPointsPerMetre;
      record->row += rows;
    }
    *lowest = std::min(*lowest, static_cast<int>(p.y));
  }
}

}  // namespace

void PlayScene::addBlockLine(int n) {
  if (n < 1) return;
  // Rounds up to whole rows: 11 gives 1, 12 gives 2 and 110 gives 10.
  const int rows = (n - 1) / kColumns + 1;
  const float shift = rows * kRowPitch * kMetresPerPoint;
  int lowest = kLowestStart;
  shiftDown(*m_blockList, shift, rows, &lowest);
  shiftDown(*m_fixedBlockList, shift, rows, &lowest);
  // The blocks have already moved at this point; only the new rows are left out.
  if (lowest < kLowestCentreMetres) {
    m_gameData->lives -= 1;
    return;
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      // Code 1 comes up when e is 0 and takes three hits; codes 2 to 9 take one.
      const int e = static_cast<int>(kvutils::rand() % kCodeChoices);
      addBlockBox(e + 1, e == 0 ? kGreyHitPoints : 1, column, row, kBlockHalfWidth,
                  kBlockHalfHeight);
    }
  }
}

void PlayScene::checkSurvivalLines() {
  if (m_ballList->empty()) return;
  GameData& game = *m_gameData;
  auto advance = [this]() {
    addBlockLine(m_blockList->size() < kFewBlocks ? kTwoRows : kOneRow);
    AppManager::sharedAppManager()->playSoundEffect("SURVIVAL_BLOCKLINE");
  };
  if (m_blockList->empty()) {
    addBlockLine(kFullWall);
  } else {
    // With 110 added the share is 22, so the 23rd destroyed block starts the advance.
    if (!game.advanceStarted && game.destroyedCount > game.addedCount / kAdvanceShare) {
      game.advanceStarted = true;
      advance();
    }
    if (game.advanceStarted) {
      const int added = game.addedCount;
      // With 110 added, the 11th block since the last move makes one due; with 22 added, 22 / 4 =
      // 5 are enough.
      const bool due = added > kSmallWall ? game.destroyedSinceAdvance > kAdvanceEvery
                                          : game.destroyedSinceAdvance >= added / kSmallWallShare;
      if (due) {
        game.destroyedSinceAdvance = 0;
        advance();
      }
    }
  }
  if (game.lives > 0) return;
  setPaddleMagnet(false);
  setPaddleGun(false);
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
  removeAllBallBody();
  removeAllItemBody();
  removeAllBulletBody();
  game.win = false;
  setGameState(GAME_ST_SINGLE_END);
}

}  // namespace selvo
