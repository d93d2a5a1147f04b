// A game to open: its mode and stage. The screens open one through the play entry; a
// launch may open one straight away, skipping the logo and menus, when the host names it
// as "stage:N" (N the stage number a player sees, 1 ... 500) or "survival".
#pragma once

#include <string>

namespace selvo {

struct PlayTarget {
  static constexpr int kNone = -1;
  int mode = kNone;    // a GameData mode (0 survival, 1 stage, 2 battle), or kNone
  int stageIndex = 0;  // 0-based
  bool isSet() const { return mode != kNone; }
};

// False for anything else ("stage:0", "stage:501", "stage:x", "battle").
bool parsePlayTarget(const std::string& text, PlayTarget& target);

}  // namespace selvo
