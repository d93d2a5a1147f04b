#include "game/PlayScene.h"

namespace selvo {

bool PlayScene::addOppBar(float, float, float, float) { return false; }
bool PlayScene::addOppBall(float, float, float) { return false; }
bool PlayScene::addOppBlockBox(int, int, int, int, float, float) { return false; }
void PlayScene::changeOppBlockBox(int, int, int) {}
void PlayScene::removeAllOppBlockBox() {}
void PlayScene::syncBodyPos_OppBuffer() {}
void PlayScene::hideWaitingLayer(float) {}
void PlayScene::batttle_winlose_reset() {}

}  // namespace selvo
