#include "game/PlayScene.h"

namespace selvo {

void PlayScene::pingTick(float) {}
void PlayScene::sendPingMessage() {}
void PlayScene::sendPingAckMessage() {}
void PlayScene::receivePingAck() {}
void PlayScene::resumeFromOpponent() {}
void PlayScene::onPingErrorEndYesClicked() {}
void PlayScene::onPingErrorEndNoClicked() {}
void PlayScene::sendGiveup() {}
void PlayScene::setGiveup(bool) {}
void PlayScene::sendRetry() {}
void PlayScene::setOppRetry(bool) {}
void PlayScene::setOppRetryCheckTimer(float) {}
void PlayScene::onSetData(std::string) {}
void PlayScene::onError(std::string) {}
void PlayScene::onErrorEndClicked() {}
void PlayScene::onInvited() {}

}  // namespace selvo
