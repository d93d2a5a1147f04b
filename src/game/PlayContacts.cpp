#include "game/PlayScene.h"

namespace selvo {

void PlayScene::BeginContact(b2Contact*) {}
void PlayScene::EndContact(b2Contact*) {}
void PlayScene::onPaddleBodyCollide(b2Body*, b2Body*) {}
void PlayScene::onFixedBlockBodyCollide(b2Body*, b2Body*) {}
void PlayScene::onBulletBodyCollide(b2Body*, b2Body*, bool) {}
void PlayScene::OnDestroyBlockBody(b2Body*, bool) {}
void PlayScene::addBlockEffect(float, float) {}
void PlayScene::removeAllItemBody() {}
void PlayScene::removeAllBulletBody() {}
void PlayScene::StepEnd() {}

}  // namespace selvo
