// One player as the application manager keeps it across scenes: the identity the
// play-game service reported and the battle win, draw and lose counts. The manager
// owns two (the local player's and the opponent's); match entry fills them.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace selvo {

class PlayerDataInfo : public engine::Ref {
 public:
  PlayerDataInfo() = default;

  std::string realname;
  std::string name;
  std::string id;
  // Participant id in the room; breaks the tie when choosing the first player.
  std::string parid;
  std::string country;
  int win = 0;
  int draw = 0;
  int lose = 0;
};

}  // namespace selvo
