// The one way into a game: the launch and every screen open a play scene through here,
// so none of them needs the play scene's header, or Box2D with it.
#pragma once

#include "core/PlayTarget.h"

namespace engine {
class Scene;
}

namespace selvo {

// Makes the next play scene play `target` (PlayScene's mode and stage index); a target
// that is not set changes nothing.
void setPlayTarget(const PlayTarget& target);
// Sets the target and makes its play scene; null when the target is not set.
engine::Scene* createPlayScene(const PlayTarget& target);

}  // namespace selvo
