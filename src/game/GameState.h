// The values of the game state kept in the game data record. The numbers are fixed
// (the battle messages carry them); 1, 6, 9, 10 and 11 are not used.
#pragma once

namespace selvo {

enum GAME_ST {
  GAME_ST_INIT = 0,
  GAME_ST_READY = 2,
  GAME_ST_START = 3,
  GAME_ST_START_WAIT = 4,
  GAME_ST_REVIVAL = 5,
  GAME_ST_PLAY = 7,
  GAME_ST_PAUSE = 8,
  GAME_ST_BATTLE_END = 12,
  GAME_ST_SINGLE_END = 13,
  GAME_ST_BATTLE_RESULT = 14,
  GAME_ST_SINGLE_RESULT = 15,
  GAME_ST_RESULT = 16,
};

}  // namespace selvo
