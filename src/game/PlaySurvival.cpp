#include "game/PlayScene.h"

namespace selvo {

void PlayScene::addBlockLine(int) {}
void PlayScene::checkSurvivalLines() {}

}  // namespace selvo
