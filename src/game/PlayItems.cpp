#include "game/PlayScene.h"

namespace selvo {

bool PlayScene::addItemBox(int, float, float, float, float) { return false; }
b2Body* PlayScene::addItemBoxBody(float, float, float, float) { return nullptr; }
void PlayScene::addItemBoxAuto(float) {}
void PlayScene::OnDestroyItemBody(b2Body*, bool) {}
void PlayScene::dropItemFromBlock(float, float) {}
void PlayScene::setBallFire(bool) {}
void PlayScene::setBallFireExpired(float) {}
void PlayScene::setBallSpeedRduce() {}
void PlayScene::setBallSpeedRduceExpired(float) {}
void PlayScene::setPaddleGun(bool) {}
void PlayScene::runPaddleGun(float) {}
void PlayScene::setPaddleGunExpired(float) {}
void PlayScene::shootPaddleGun() {}
bool PlayScene::addBulletBox(float, float, float, float) { return false; }
b2Body* PlayScene::addBulletBoxBody(float, float, float, float) { return nullptr; }
void PlayScene::setPaddleMagnet(bool) {}
void PlayScene::setPaddleMagnetBlink(float) {}
void PlayScene::setPaddleMagnetExpired(float) {}

}  // namespace selvo
