/*
 * Holds a scene's copy of a player's details and adds up step times towards a turn limit.
 */
#include "battle/PlayerGameInfo.h"

#include "battle/PlayerDataInfo.h"

namespace selvo {

void PlayerGameInfo::setUserInfo(const PlayerDataInfo* player) {
  if (!player) return;
  realname = player->realname;
  name = player->name;
  id = player->id;
  parid = player->parid;
  country = player->country;
  win = player->win;
  lose = player->lose;
}

void PlayerGameInfo::initGameTime() {
  elapsed = 0;
  timerRunning = false;
}

void PlayerGameInfo::resetGameTime(float newLimit) {
  elapsed = 0;
  limit = newLimit;
  timerRunning = true;
}

bool PlayerGameInfo::checkGameTime(int turn, float dt) {
  if (turn != turnSlot || !timerRunning) return true;
  elapsed += dt;
  // With a limit of 20, elapsed 19.99 and dt 0.02 give 20.01: the timer stops and false is
  // returned once. Later calls return true until resetGameTime.
  if (elapsed < limit) return true;
  initGameTime();
  return false;
}

}  // namespace selvo
