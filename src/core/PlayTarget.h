// The game a launch opens straight away: "stage:N" (N the stage number a player sees,
// 1 ... 500) or "survival". Until the menus exist this is how a host picks the mode.
#pragma once

#include <string>

namespace selvo {

struct PlayTarget {
  int mode = 1;        // 0 survival, 1 stage
  int stageIndex = 0;  // 0-based
};

// False for anything else ("stage:0", "stage:501", "stage:x", "battle").
bool parsePlayTarget(const std::string& text, PlayTarget& target);
// Makes the next play scene open this game.
void selectPlayTarget(const PlayTarget& target);

}  // namespace selvo
