/*
 * Remembers the host's chosen game for the first scene and hands the same choice to the play
 * scene.
 */
#include "core/launch/LaunchTarget.h"

#include "game/PlayEntry.h"

namespace selvo {

namespace {

PlayTarget s_launchTarget;

}  // namespace

void selectPlayTarget(const PlayTarget& target) {
  s_launchTarget = target;
  setPlayTarget(target);
}

const PlayTarget& launchPlayTarget() { return s_launchTarget; }

}  // namespace selvo
