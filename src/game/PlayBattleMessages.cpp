// The battle's hooks in the play field: the play reports of the field's events, written
// here once so the call sites read as what happened. Outside a battle the host has no
// room and ignores them; the battle fills in the sender.
#include "game/PlayScene.h"

namespace selvo {

namespace {

constexpr int kReportBlock = 0;
constexpr int kReportBall = 1;
constexpr bool kReliable = true;
constexpr bool kUnreliable = false;

}  // namespace

void PlayScene::reportBlockHit(const BLOCKDATA& block, int hitPointsLeft) {
  // Sent twice: the unreliable copy arrives first, the reliable one surely.
  for (bool reliable : {kUnreliable, kReliable})
    sendMsg_TurnEnd(reliable, m_tick, kReportBlock, block.column, block.row, hitPointsLeft,
                    /*ballMoving=*/true, /*ballLost=*/false);
}

void PlayScene::reportFixedBlockHit(const BLOCKDATA& block) {
  sendMsg_TurnEnd(kUnreliable, m_tick, kReportBlock, block.column, block.row, block.hitPoints,
                  /*ballMoving=*/false, /*ballLost=*/false);
}

void PlayScene::reportBallLost() {
  sendMsg_TurnEnd(kUnreliable, m_tick, kReportBall, 0, 0, 0, /*ballMoving=*/false,
                  /*ballLost=*/true);
}

void PlayScene::reportNewBall() {
  sendMsg_TurnEnd(kUnreliable, m_tick, kReportBall, 0, 0, 0, /*ballMoving=*/false,
                  /*ballLost=*/false);
}

void PlayScene::sendMsg_TurnEnd(bool, int, int, int, int, int, bool, bool) {}
void PlayScene::sendMsg_initGame(int) {}
void PlayScene::sendMsg_initGameEnd() {}
void PlayScene::sendMsg_TurnEnd_ACk() {}
void PlayScene::sendMsg_GameEnd(int) {}
void PlayScene::sendMsg_Pause() {}
void PlayScene::sendMsg_Resume() {}
void PlayScene::sendMsg_TimeOver() {}
void PlayScene::onMessage(std::string) {}

}  // namespace selvo
