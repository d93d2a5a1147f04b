#include "game/PlayScene.h"

namespace selvo {

bool PlayScene::addBall(float, float, float) { return false; }
b2Body* PlayScene::addBallBody(float, float, float) { return nullptr; }
bool PlayScene::addPaddle(float, float, float, float) { return false; }
b2Body* PlayScene::addPaddleBody(float, float, float, float) { return nullptr; }
void PlayScene::setPaddleSize(PADDLEDATA_SIZE) {}
void PlayScene::setPaddleSizeExpired(float) {}
void PlayScene::setPaddlePos(float, float) {}
void PlayScene::initPaddleData() {}
void PlayScene::movePaddlePos(tagCLICK_EVENT_ID, float, float) {}
void PlayScene::onTouchesBegan(const std::vector<engine::Touch*>&, engine::Event*) {}
void PlayScene::onTouchesMoved(const std::vector<engine::Touch*>&, engine::Event*) {}
void PlayScene::onTouchesEnded(const std::vector<engine::Touch*>&, engine::Event*) {}
void PlayScene::onTouchesCancelled(const std::vector<engine::Touch*>&, engine::Event*) {}
void PlayScene::setBallStart(bool, bool) {}
void PlayScene::setBallAutoStart(float) {}
void PlayScene::addBall2() {}
void PlayScene::setTimeOver() {}
void PlayScene::removeAllBallBody() {}
float PlayScene::ballSpeedCap() const { return 0; }

}  // namespace selvo
