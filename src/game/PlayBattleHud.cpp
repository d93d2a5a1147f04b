#include "game/PlayScene.h"

namespace selvo {

void PlayScene::buildBattleHud() {}

}  // namespace selvo
