/*
 * Keeps the state of one play scene through its games: init builds everything anew, initGamedata
 * clears only the per-game part, and gameStart and gameEnd switch the running flags. gameEnd also
 * sets played, which rotateTurnSlots reads to decide whether the slots flip.
 */
#include "battle/GameData.h"

#include <cstdint>
#include <utility>

#include "core/util/JsonAccess.h"

namespace selvo {

namespace {

constexpr int kStageLives = 3;
// Survival and battle.
constexpr int kOneLife = 1;

void restartTimers(PlayerGameInfo& mine, PlayerGameInfo& opponent) {
  mine.resetGameTime(GameData::kTurnTime);
  opponent.resetGameTime(GameData::kTurnTime);
}

// Sort key of a buffered message: texts that do not parse come first.
std::pair<int, int64_t> tickKey(const std::string& text) {
  Json::Value message;
  // The first member ranks unreadable texts below readable ones, even those with a negative "ti".
  if (!json::parse(text, message)) return {0, 0};
  return {1, json::getInt64(message, "ti", 0)};
}

}  // namespace

int GameData::livesForMode(int mode) { return mode == kModeStage ? kStageLives : kOneLife; }

GameData::GameData(int mode) : gameMode(mode) { init(); }

GameData::~GameData() { destroy(); }

// Pointers to the old player records are invalid after this call. On the constructor's call both
// are still null, so destroy has nothing to free.
void GameData::init() {
  destroy();
  myInfo = new PlayerGameInfo();
  oppInfo = new PlayerGameInfo();
  stateChanged = false;
  gameState = 0;
  stateBeforePause = 0;
  turnIndex = 0;
  played = false;
  win = false;
  myRetry = false;
  oppRetry = false;
  invited = false;
  initGamedata();
  initLife();
}

// Clearing the pointers lets destroy run again without a double delete, and the methods that use
// the records test them for null.
void GameData::destroy() {
  delete myInfo;
  myInfo = nullptr;
  delete oppInfo;
  oppInfo = nullptr;
}

void GameData::initLife() { lives = livesForMode(gameMode); }

void GameData::addLife(int n) {
  // Survival and stage have the mode numbers below kModeBattle.
  if (gameMode < kModeBattle) lives += n;
}

void GameData::initGamedata() {
  gameState = 0;
  inProgress = false;
  ended = false;
  toSensorRequest = false;
  toSolidRequest = false;
  advanceStarted = false;
  destroyedSinceAdvance = 0;
  destroyedCount = 0;
  addedCount = 0;
  survivalScore = 0;
  totalBlockValue = 0;
  stageScore = 0;
  stars = 0;
  ballSpeed = 0;
  savedBallSpeed = 0;
}

void GameData::changeTurn() {
  if (myInfo && oppInfo) restartTimers(*myInfo, *oppInfo);
}

void GameData::gameStart() {
  inProgress = true;
  ended = false;
  myRetry = false;
  oppRetry = false;
}

void GameData::gameEnd() {
  played = true;
  win = true;
  inProgress = false;
  ended = true;
  myRetry = false;
  oppRetry = false;
  if (myInfo) myInfo->initGameTime();
  if (oppInfo) oppInfo->initGameTime();
}

void GameData::assignTurnSlots(bool hostFlag) {
  if (!myInfo || !oppInfo) return;
  myInfo->turnSlot = hostFlag ? 0 : 1;
  oppInfo->turnSlot = 1 - myInfo->turnSlot;
  turnIndex = 0;
  restartTimers(*myInfo, *oppInfo);
}

void GameData::rotateTurnSlots(bool hostFlag) {
  if (!myInfo || !oppInfo) return;
  // After a decided game slot 0 becomes 1 and slot 1 becomes 0, whatever hostFlag says. Unlike
  // assignTurnSlots, this leaves the turn index and the timers alone.
  myInfo->turnSlot = played ? 1 - myInfo->turnSlot : (hostFlag ? 0 : 1);
  oppInfo->turnSlot = 1 - myInfo->turnSlot;
}

// Two unreadable texts get equal keys, so neither sorts before the other, as std::sort requires of
// a comparison. Both texts are parsed again on every call.
bool CompareTickIncSort(const std::string& a, const std::string& b) {
  return tickKey(a) < tickKey(b);
}

}  // namespace selvo
