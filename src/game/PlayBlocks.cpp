#include "game/PlayScene.h"

namespace selvo {

bool PlayScene::loadStageData(int) { return false; }
void PlayScene::setBlock(const StageData&) {}
void PlayScene::setBlockFull(int) {}
bool PlayScene::addBlockBox(int, int, int, int, float, float) { return false; }
bool PlayScene::addFixedBlockBox(int, int, int, int, float, float) { return false; }
b2Body* PlayScene::addBlockBoxBody(float, float, float, float) { return nullptr; }
b2Body* PlayScene::addFixedBlockBoxBody(float, float, float, float) { return nullptr; }
void PlayScene::removeBlockBody(b2Body*, bool) {}
void PlayScene::removeAllBlockBody() {}
void PlayScene::removeAllFixedBlockBody() {}

}  // namespace selvo
