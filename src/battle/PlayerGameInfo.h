// One player as a play scene sees it: a copy of the identity, the win and lose counts
// the battle HUD shows, and the 20 s turn timer that speeds the ball up. Owned by the
// scene's GameData.
#pragma once

#include <string>

namespace selvo {

class PlayerDataInfo;

class PlayerGameInfo {
 public:
  // Copies identity and counts; null leaves the record as it is.
  void setUserInfo(const PlayerDataInfo* player);
  // Stops the timer.
  void initGameTime();
  // Restarts the timer from zero with this length in seconds.
  void resetGameTime(float limit);
  // Counts dt when `turn` is this player's slot and the timer runs. False only on the
  // step that reaches the limit, which also stops the timer.
  bool checkGameTime(int turn, float dt);

  std::string realname;
  std::string name;
  std::string id;
  std::string parid;
  // Two-letter code; the HUD shows the matching flag.
  std::string country;
  int win = 0;
  int lose = 0;
  // 0 or 1: the slot whose timer runs when the turn index matches.
  int turnSlot = 0;
  bool timerRunning = false;
  float elapsed = 0;  // seconds
  float limit = 0;    // seconds
};

}  // namespace selvo
