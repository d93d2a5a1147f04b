// The game data record of one play scene: the game state that drives the scene, the
// counters and scores of the single modes, the ball speed, and the flags of a battle
// (who won, whether a game runs or is decided, rematch requests, the invitation mark).
// Created by the play scene's constructor for the scene's mode and deleted by its
// destructor; owns one PlayerGameInfo per player.
#pragma once

#include <string>

#include "battle/PlayerDataInfo.h"
#include "battle/PlayerGameInfo.h"

namespace selvo {

class GameData {
 public:
  // Length of the turn timer set by every (re)start, seconds.
  static constexpr float kTurnTime = 20.0f;
  static constexpr int kModeSurvival = 0;
  static constexpr int kModeStage = 1;
  static constexpr int kModeBattle = 2;

  // Lives at the start of a game in that mode.
  static int livesForMode(int mode);

  // The play scene's mode (its m_gamemode), fixed for the scene's life.
  explicit GameData(int mode);
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // Fresh player records, every field cleared, the lives of the current mode.
  void init();
  // Frees both player records.
  void destroy();
  void initLife();
  // Single modes only; a battle keeps its one life.
  void addLife(int n);
  // Reset for a new game; lives, the outcome, `played`, the retry flags and the player
  // records stay.
  void initGamedata();
  // Both players play at once, so it is always the local player's turn.
  bool isMyturn() const { return true; }
  // Restarts both turn timers.
  void changeTurn();
  void gameStart();
  // Marks the local player the winner; the caller corrects that when they lost.
  void gameEnd();

  // A mode starts: the first player takes slot 0, the turn index goes back to 0 and
  // both timers restart.
  void assignTurnSlots(bool hostFlag);
  // A battle is set up again: after a decided game the local slot flips, otherwise it is
  // taken as at the start of the mode. The opponent always holds the other slot.
  void rotateTurnSlots(bool hostFlag);

  const int gameMode;
  PlayerGameInfo* myInfo = nullptr;
  PlayerGameInfo* oppInfo = nullptr;
  bool stateChanged = false;
  int gameState = 0;
  int stateBeforePause = 0;
  int turnIndex = 0;
  bool played = false;
  bool win = false;
  bool inProgress = false;
  bool ended = false;
  bool myRetry = false;
  bool oppRetry = false;
  bool invited = false;
  int lives = 0;
  bool toSensorRequest = false;
  bool toSolidRequest = false;
  bool advanceStarted = false;
  int destroyedSinceAdvance = 0;
  int destroyedCount = 0;
  int addedCount = 0;
  int survivalScore = 0;
  // Sum of 100 x hit points of the breakable blocks created.
  int totalBlockValue = 0;
  int stageScore = 0;
  int stars = 0;
  float ballSpeed = 0;       // m/s; 0 = the default speed
  float savedBallSpeed = 0;  // m/s before a slow ball; 0 = none
};

// Ascending "ti" of two buffered opponent messages (missing "ti" counts 0); a text that
// is not JSON sorts before every text that is.
bool CompareTickIncSort(const std::string& a, const std::string& b);

}  // namespace selvo
