// Keeping a battle alive between two phones: the ping and its signal indicator, the
// opponent's give-up, the rematch handshake, and the room events and errors the host
// reports.
#include <json/json.h>

#include <cstdint>
#include <string>

#include "battle/GameData.h"
#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/PauseLayer.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "ui/PopLayer.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

// The question after this many pings without an answer.
constexpr int kMaxUnansweredPings = 4;

// The signal level of a ping answered after a delay (ms): the first bound not exceeded.
struct SignalStep {
  int64_t upToMs;
  int level;
};
constexpr SignalStep kSignalSteps[] = {{500, 4}, {1000, 3}, {3000, 2}, {5000, 1}};
constexpr int kNoSignal = 0;

// The rematch waits in steps of 0.1 s for both sides to have asked.
constexpr float kRematchCheckSeconds = 0.1f;
// The opponent gave up after the result: back to the title a little faster.
constexpr float kGiveupFadeSeconds = 0.5f;

int signalLevelFor(int64_t delayMs) {
  for (const SignalStep& step : kSignalSteps)
    if (delayMs <= step.upToMs) return step.level;
  return kNoSignal;
}

AppManager& manager() { return *AppManager::sharedAppManager(); }

std::string withLineBreaks(std::string text) {
  kvutils::ReplaceString(text, "|", "\n");
  return text;
}

// The battle's popups: no close button, a warning sound, the board in the middle.
PopLayer* openPopup(PlayScene& scene, const std::string& text) {
  PopLayer* popup = PopLayer::create();
  if (!popup) return nullptr;
  popup->hide_Back_Btn();
  popup->setMessage(withLineBreaks(text));
  if (engine::Scale9Sprite* board = popup->getBoard()) {
    board->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    board->setPosition(kPopupCentreX, kPopupCentreY);
  }
  scene.addLayer(popup, true, 0);
  manager().playSoundEffect("POP_WARN");
  return popup;
}

void openOkPopup(PlayScene& scene, const std::string& text, SEL_CallFunc onOk) {
  if (PopLayer* popup = openPopup(scene, text))
    popup->addOkBtn("common/ok.png", popup->getPopWidth() * 0.5f, PopLayer::kButtonRowY, &scene,
                    onOk);
}

// The room reports as often as it likes: its reports share the one error popup, whose
// OK leaves the battle.
void openQuitErrorPopup(PlayScene& scene, const std::string& text) {
  PopLayer::showError(scene, text, [&scene, &text] {
    openOkPopup(scene, text, callfunc_selector(PlayScene::OnClick_Quit_End));
  });
}

}  // namespace

void PlayScene::sendRoomCommand(const char* command) {
  Json::Value message(Json::objectValue);
  message["command"] = command;
  Json::Value request(Json::objectValue);
  request["command"] = "sendmessage";
  request["ret_msg"] = Json::StyledWriter().write(message);
  kvPlayGameMessage(request);
}

void PlayScene::pingTick(float) { sendPingMessage(); }

void PlayScene::sendPingMessage() {
  if (m_ackReceived || m_unansweredPings < kMaxUnansweredPings) {
    sendRoomCommand("ping");
    m_ackReceived = false;
    m_unansweredPings += 1;
    m_pingSentAt = manager().svrTimeMs;
  } else {
    m_ackReceived = true;
    m_signalLevel = kNoSignal;
    m_unansweredPings = 0;
    unschedule(schedule_selector(PlayScene::pingTick));
    if (PopLayer* popup = openPopup(*this, manager().getstringDataStr("pingerror"))) {
      const float width = popup->getPopWidth();
      popup->addYesBtn("common/yes.png", width * 0.75f, PopLayer::kButtonRowY, this,
                       callfunc_selector(PlayScene::onPingErrorEndYesClicked));
      popup->addNoBtn("common/no.png", width * 0.25f, PopLayer::kButtonRowY, this,
                      callfunc_selector(PlayScene::onPingErrorEndNoClicked));
    }
  }
  if (m_gamemode == GameData::kModeBattle && m_signalIndicator)
    m_signalIndicator->setTileIndex(m_signalLevel);
}

void PlayScene::sendPingAckMessage() { sendRoomCommand("pingack"); }

void PlayScene::receivePingAck() {
  m_ackReceived = true;
  m_unansweredPings = 0;
  m_signalLevel = signalLevelFor(manager().svrTimeMs - m_pingSentAt);
  if (m_gamemode == GameData::kModeBattle && m_signalIndicator)
    m_signalIndicator->setTileIndex(m_signalLevel);
}

void PlayScene::resumeFromOpponent() {
  if (m_gameData->gameState != GAME_ST_PAUSE) return;
  if (m_pauseLayer)
    m_pauseLayer->OnClick_Hide_End();
  else
    setPaues(false);
}

void PlayScene::onPingErrorEndYesClicked() {
  schedule(schedule_selector(PlayScene::pingTick), kPingSeconds);
}

void PlayScene::onPingErrorEndNoClicked() {
  setInputEnabled(false);
  leaveToTitle(kQuitFadeSeconds);
}

void PlayScene::sendGiveup() { sendRoomCommand("msg_main_giveup"); }

void PlayScene::setGiveup(bool on) {
  if (!on) return;
  GameData& game = *m_gameData;
  if (game.ended) {
    leaveToTitle(kGiveupFadeSeconds);
    return;
  }
  stopGame();
  game.ended = true;
  game.win = true;
  game.inProgress = false;
  game.myRetry = false;
  game.oppRetry = false;
  setGameState(GAME_ST_BATTLE_END);
  game.played = true;
}

void PlayScene::sendRetry() { sendRoomCommand("msg_main_retry"); }

void PlayScene::setOppRetry(bool on) {
  if (!on) return;
  GameData& game = *m_gameData;
  game.oppRetry = true;
  if (!game.ended) {
    schedule(schedule_selector(PlayScene::setOppRetryCheckTimer), kRematchCheckSeconds);
    return;
  }
  if (game.myRetry) startRematch();
}

void PlayScene::setOppRetryCheckTimer(float) {
  GameData& game = *m_gameData;
  if (!game.ended) return;
  // The end of the game cleared the opponent's request; this check is what remembers it.
  game.oppRetry = true;
  if (game.myRetry) startRematch();
}

void PlayScene::startRematch() {
  unschedule(schedule_selector(PlayScene::setOppRetryCheckTimer));
  stopGame();
  resetGame();
  m_gameData->initLife();
}

void PlayScene::onSetData(std::string text) {
  if (!manager().playActive) return;
  Json::Value data;
  if (!json::parse(text, data)) return;
  const std::string event = json::getString(data, "setdatacom").value_or("");
  GameData& game = *m_gameData;
  if (kvutils::iequals(event, "disconroom")) {
    stopGame();
    const std::string message = manager().getstringDataStr("roomdisconnected");
    if (!game.inProgress || m_myLeaveDone || m_oppLeft)
      host::toast(withLineBreaks(message).c_str());
    else
      openQuitErrorPopup(*this, message);
  } else if (kvutils::iequals(event, "oppout")) {
    m_oppLeft = true;
    stopGame();
    openQuitErrorPopup(*this, manager().getstringDataStr("oppout"));
    if (!game.inProgress) return;
    showEffectLayer(kEffectBattleResult, 0);
    countBattleOutcome(true);
    sendLeaderBoardScore(kBoardBattleWins);
    sendMultiAchievement();
    manager().playSoundEffect("WIN");
    game.inProgress = false;
    // Decided: the result stands, so the empty field makes no new ball and no reports.
    game.ended = true;
    game.win = true;
    game.gameState = GAME_ST_RESULT;
  } else if (kvutils::iequals(event, "myoutend")) {
    m_myLeaveDone = true;
  }
}

void PlayScene::onError(std::string message) {
  const std::string text = manager().getstringDataStr("playgameerror") + "|[" + message + "]";
  PopLayer::showError(*this, text, [this, &text] {
    openOkPopup(*this, text, callfunc_selector(PlayScene::onErrorEndClicked));
  });
}

void PlayScene::onErrorEndClicked() {
  setInputEnabled(false);
  leaveToTitle(kQuitFadeSeconds);
}

void PlayScene::onInvited() { m_gameData->invited = true; }

}  // namespace selvo
