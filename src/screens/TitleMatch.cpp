// The title's part of a match: once the opponent's battle record arrives, choose the
// first player and open the battle; refuse a peer of a newer protocol; tell the player
// when the room goes away before the battle opens.
#include <json/json.h>

#include <string>

#include "battle/FirstPlayer.h"
#include "battle/GameData.h"
#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "game/PlayEntry.h"
#include "screens/TitleScene.h"
#include "ui/PopLayer.h"

namespace selvo {

namespace {

// The title acts on the service's reports only while it is the title.
bool titleActive() { return AppManager::sharedAppManager()->titleActive; }

bool readObject(const std::string& text, Json::Value& object) {
  return json::parse(text, object) && object.isObject();
}

std::string textOf(const Json::Value& object, const char* key) {
  return json::getString(object, key).value_or("");
}

}  // namespace

void TitleScene::onMessage(std::string text) {
  if (!titleActive() || m_battleOpening) return;
  Json::Value message;
  if (!readObject(text, message)) return;
  if (!kvutils::iequals(textOf(message, "command"), "sendsavedata")) return;
  const int version = json::getInt(message, "ver", 0);
  if (version == AppManager::kProtocolVersion)
    startMatch(json::getInt(message, "win", 0), json::getInt(message, "lose", 0),
               textOf(message, "country"));
  else if (version > AppManager::kProtocolVersion)
    refuseNewerProtocol();
  // An older peer sees the version error on its side and leaves.
}

void TitleScene::startMatch(int win, int lose, const std::string& country) {
  AppManager* app = AppManager::sharedAppManager();
  PlayerDataInfo* opp = app->getOppPlayerData();
  opp->win = win;
  opp->lose = lose;
  opp->country = country;
  const FirstPlayer first = chooseFirstPlayer(*app->getMyPlayerData(), *opp);
  if (first == FirstPlayer::kUndecided) {
    // Both records describe the same player, so neither phone would send the set-up:
    // leave the room rather than open a battle that never starts.
    sendCommand("leavematch");
    setInputEnabled(true);
    return;
  }
  app->startInfo->hostFlag = first == FirstPlayer::kMe;
  engine::Scene* battle = createPlayScene({GameData::kModeBattle, 0});
  if (!battle) return;
  m_battleOpening = true;
  setInputEnabled(false);
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(kFadeSeconds, battle));
  sendCommand("gamestart");
}

void TitleScene::refuseNewerProtocol() {
  sendCommand("leavematch");
  const std::string text =
      AppManager::sharedAppManager()->getstringDataStr("gameprotocolversionerror");
  PopLayer::showError(*this, text, [this, &text] {
    setInputEnabled(true);
    showPopupWithOk(text);
  });
}

void TitleScene::onSetData(std::string text) {
  if (!titleActive()) return;
  Json::Value data;
  if (!readObject(text, data)) return;
  const std::string command = textOf(data, "setdatacom");
  const char* id = kvutils::iequals(command, "disconroom") ? "roomdisconnected"
                   : kvutils::iequals(command, "oppout")   ? "oppout"
                                                           : nullptr;
  if (!id) return;
  // The room reports as often as it likes: its reports share the one error popup, so a
  // flood of them is one popup with the latest text.
  const std::string shown = AppManager::sharedAppManager()->getstringDataStr(id);
  PopLayer::showError(*this, shown, [this, &shown] { showPopupWithOk(shown); });
}

}  // namespace selvo
