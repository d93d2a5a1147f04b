#include "game/PlayScene.h"

namespace selvo {

void PlayScene::battleStateInit() {}
void PlayScene::battleResult() {}
void PlayScene::giveUpRunningGame() {}
void PlayScene::leaveToTitle(float) {}

}  // namespace selvo
