// Where the play scene goes when the player leaves it. Until the title screen exists the
// menu button opens a new game of the same mode.
#pragma once

namespace engine {
class Scene;
}

namespace selvo {

engine::Scene* createTitleScene();

}  // namespace selvo
