/*
 * Gives two PlayScene methods empty bodies, so calling them changes nothing.
 */
#include "game/PlayScene.h"

namespace selvo {

void PlayScene::sendMsg_TurnEnd(bool, int, int, int, int, int, bool, bool) {}
void PlayScene::removeAllOppBlock() {}

}  // namespace selvo
