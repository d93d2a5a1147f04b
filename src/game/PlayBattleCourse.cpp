// The battle's parts of the game's course: the set-up at state 0, the result at state 14
// with its counting, and the local player giving up a running game.
#include <json/json.h>

#include "battle/GameData.h"
#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "engine/scene/Sprite.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"

namespace selvo {

namespace {

// Where the opponent's paddle and ball wait at the start of every game.
const engine::Vec2 kOppBarStart(240, kOppPaddleY);
const engine::Vec2 kOppBallStart(240, 620);

}  // namespace

void PlayScene::battleStateInit() {
  if (m_oppBar) m_oppBar->setPosition(kOppBarStart);
  if (m_oppBall) {
    m_oppBall->setPosition(kOppBallStart);
    m_oppBall->setVisible(true);
  }
  if (!isFirstPlayer()) return;
  m_oppMessages.clear();
  m_bufferStarted = false;
  sendMsg_initGame(m_layoutIndex);
}

void PlayScene::battleResult() {
  const bool win = m_gameData->win;
  showEffectLayer(kEffectBattleResult, win ? 0 : 1);
  countBattleOutcome(win);
  AppManager* manager = AppManager::sharedAppManager();
  if (win) {
    sendLeaderBoardScore(kBoardBattleWins);
    sendMultiAchievement();
    manager->playSoundEffect("WIN");
  } else {
    manager->playSoundEffect("GAMEOVER_LOSE");
  }
  manager->sendMyWinLose();
  batttle_winlose_reset();
  m_oppMessages.clear();
  m_bufferStarted = false;
}

void PlayScene::countBattleOutcome(bool win) {
  AppManager* manager = AppManager::existingAppManager();
  if (!manager) return;
  if (SaveData* save = manager->saveData) {
    if (win)
      save->setWin(save->getWin() + 1);
    else
      save->setLose(save->getLose() + 1);
  }
  if (PlayerDataInfo* me = manager->getMyPlayerData()) (win ? me->win : me->lose) += 1;
  PlayerGameInfo* mine = m_gameData->myInfo;
  if (mine) (win ? mine->win : mine->lose) += 1;
  if (!manager->saveData) return;
  manager->saveSaveData();
  manager->setMyWinLose();
}

void PlayScene::giveUpRunningGame() {
  GameData& game = *m_gameData;
  stopGame();
  game.myRetry = false;
  game.oppRetry = false;
  game.played = true;
  game.win = false;
  game.inProgress = false;
  game.ended = true;
  // Given up while paused (the background over the pause layer): the end waits for the
  // pause to end.
  if (game.gameState == GAME_ST_PAUSE) {
    game.stateBeforePause = GAME_ST_BATTLE_END;
    game.stateChanged = true;
  } else {
    setGameState(GAME_ST_BATTLE_END);
  }
  sendGiveup();
}

void PlayScene::requestLeaveMatch() {
  Json::Value request(Json::objectValue);
  request["command"] = "leavematch";
  kvPlayGameMessage(request);
}

}  // namespace selvo
