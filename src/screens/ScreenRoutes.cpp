#include "screens/ScreenRoutes.h"

#include "game/PlayScene.h"

namespace selvo {

engine::Scene* createTitleScene() { return PlayScene::scene(); }

}  // namespace selvo
