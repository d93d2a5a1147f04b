// The game the host asks the launch to open straight away, chosen before the launch hook
// runs (selvo --play, selvo-sim --play). Not set: the launch runs the screens as on a phone.
#pragma once

#include "core/PlayTarget.h"

namespace selvo {

// Sets the play scene's mode and stage at once too: whoever reads them before the launch
// sees the game chosen.
void selectPlayTarget(const PlayTarget& target);
const PlayTarget& launchPlayTarget();

}  // namespace selvo
