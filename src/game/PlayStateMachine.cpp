#include "game/PlayScene.h"

namespace selvo {

void PlayScene::checkGameStateChangeTimer(float) {}
void PlayScene::checkGameSt() {}
void PlayScene::changeGameSt(float) {}
void PlayScene::setGameState(GAME_ST) {}
void PlayScene::initGame() {}
void PlayScene::resetGame() {}
void PlayScene::stopGame() {}
void PlayScene::continueGame() {}
void PlayScene::setPaues(bool) {}
void PlayScene::onPause() {}
void PlayScene::onResume() {}
void PlayScene::onKeyReleased(engine::KeyCode, engine::Event*) {}
void PlayScene::showRevivalCountEffect(float) {}
bool PlayScene::OnClick_Pause(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
bool PlayScene::OnClick_gameover_continue_yes(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                              bool) {
  return false;
}
bool PlayScene::OnClick_gameover_continue_no(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                             bool) {
  return false;
}
bool PlayScene::OnClick_playerresult_menu(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                          bool) {
  return false;
}
bool PlayScene::OnClick_playerresult_retry(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                           bool) {
  return false;
}
bool PlayScene::OnClick_playerresult_next(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int,
                                          bool) {
  return false;
}
void PlayScene::OnClick_Quit_End() {}
void PlayScene::declineContinue(bool) {}
void PlayScene::checkPhysicsState() {}

}  // namespace selvo
