/*
 * Sets hostFlag before building the play scene, so the scene's setup already finds it set.
 */
#include "screens/ScreenRoutes.h"

#include "core/AppManager.h"
#include "game/PlayScene.h"

namespace selvo {

engine::Scene* createTitleScene() {
  AppManager::sharedAppManager()->startInfo->hostFlag = true;
  return PlayScene::scene();
}

}  // namespace selvo
