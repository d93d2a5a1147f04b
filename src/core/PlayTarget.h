// The game a launch opens straight away, skipping the logo and menus: "stage:N" (N the
// stage number a player sees, 1 ... 500) or "survival". Without one a launch runs the
// screens as on a phone.
#pragma once

#include <string>

namespace selvo {

struct PlayTarget {
  static constexpr int kNone = -1;
  int mode = kNone;    // 0 survival, 1 stage, kNone for the normal launch
  int stageIndex = 0;  // 0-based
  bool isSet() const { return mode != kNone; }
};

// False for anything else ("stage:0", "stage:501", "stage:x", "battle").
bool parsePlayTarget(const std::string& text, PlayTarget& target);
// Makes the launch open this game (or the normal screens when the target is not set).
void selectPlayTarget(const PlayTarget& target);
bool launchIntoPlay();

}  // namespace selvo
