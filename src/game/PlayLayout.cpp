#include "game/PlayScene.h"

namespace selvo {

void PlayScene::player_data_refresh() {}
void PlayScene::showEffectLayer(int, int) {}
bool PlayScene::onClick_GoShare(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
void PlayScene::hideOverlayPanels() {}
void PlayScene::buildBackground() {}
void PlayScene::buildHud() {}
void PlayScene::buildStartLayer() {}
void PlayScene::buildWaitingLayer() {}
void PlayScene::buildResultPanel() {}
void PlayScene::buildContinuePanel() {}

}  // namespace selvo
