// Survival: the wall of random blocks that moves down by whole rows as blocks are broken,
// and when it moves (checkSurvivalLines).
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/scene/Node.h"
#include "game/PlayScene.h"
#include "game/StageFormat.h"

namespace selvo {

namespace {

// Lowers the survival wall by whole rows, adds random blocks above it and ends the game once it
// hangs too low. checkSurvivalLines picks the moment from GameData's counts and calls
// addBlockLine, which runs shiftDown over breakable and fixed blocks alike. shiftDown keeps body,
// sprite and record in step and lowers the caller's lowest value, so one variable covers both
// lists. The result travels back through the lives.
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
  const int rows = (n - 1) / stagefile::kGridColumns + 1;
  // One row is 20 points, or 0.625 m; two rows are 1.25 m.
  const float shift = rows * kRowPitch * kMetresPerPoint;
  int lowest = kSurvivalLowestStart;
  shiftDown(*m_blockList, shift, rows, &lowest);
  shiftDown(*m_fixedBlockList, shift, rows, &lowest);
  // Comes before the height test, so the balls are dealt with even when this move costs a life.
  pushBallsAheadOfWall(shift);
  if (lowest < kSurvivalLowestCentreM) {
    m_gameData->lives -= 1;
    return;
  }
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < stagefile::kGridColumns; ++column) {
      const int code = static_cast<int>(kvutils::rand() % kSurvivalCodeChoices) + 1;
      addBlockBox(code, stagefile::hitPointsOf(code), column, row, kBlockHalfWidth,
                  kBlockHalfHeight);
    }
  }
}

void PlayScene::checkSurvivalLines() {
  // With no ball on the field the wall waits; a lost ball is checkPhysicsState's business.
  if (m_ballList->empty()) return;
  GameData& game = *m_gameData;
  auto advance = [this]() {
    // Ten blocks left bring 22 new ones, eleven bring 11.
    addBlockLine(m_blockList->size() < kSurvivalFewBlocks ? kSurvivalTwoRows : kSurvivalOneRow);
    AppManager::sharedAppManager()->playSoundEffect("SURVIVAL_BLOCKLINE");
  };
  if (m_blockList->empty()) {
    addBlockLine(kSurvivalFullWall);
  } else {
    if (!game.advanceStarted && game.destroyedCount > game.addedCount / kSurvivalAdvanceShare) {
      game.advanceStarted = true;
      advance();
    }
    if (game.advanceStarted) {
      const int added = game.addedCount;
      const bool due = added > kSurvivalSmallWall
                           ? game.destroyedSinceAdvance > kSurvivalAdvanceEvery
                           : game.destroyedSinceAdvance >= added / kSurvivalSmallWallShare;
      if (due) {
        // Reset before the move, so counting starts afresh for the next one.
        game.destroyedSinceAdvance = 0;
        advance();
      }
    }
  }
  if (game.lives > 0) return;
  clearField();
  game.win = false;
  setGameState(GAME_ST_SINGLE_END);
}

}  // namespace selvo
