// One side of a battle, driven through the real application: the play scene in battle
// mode, the peer's messages handed in as the host would deliver them, and what this side
// sent, asked the host for, toasted and showed, read back.
#pragma once

#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "engine/scene/Director.h"
#include "game/PlayEntry.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"

namespace selvo {

// A room message this side sent: its JSON and whether it went reliably.
struct SentMessage {
  Json::Value message;
  bool reliable = false;
  std::string command() const { return json::getString(message, "command").value_or(""); }
};

class BattleFixture : public ::testing::Test {
 protected:
  // Launches, then opens a battle play scene as the title does once a match is made;
  // firstPlayer is the start record's flag when the scene is built.
  void launchBattle(bool firstPlayer) {
    HeadlessOptions options;
    options.play = {GameData::kModeStage, 0};
    m_app = std::make_unique<TestApp>(options);
    if (!m_app->launch()) return;
    AppManager::sharedAppManager()->startInfo->hostFlag = firstPlayer;
    engine::Director::getInstance()->replaceScene(createPlayScene({GameData::kModeBattle, 0}));
    m_app->frames(1);
    m_play = m_app->find<PlayScene>();
  }

  TestApp& app() { return *m_app; }
  PlayScene* play() const { return m_play; }
  GameData& game() { return *m_play->getGameData(); }
  host::RecordingPlatform& platform() { return m_app->host().platform(); }

  // Hands the peer's room message to the host callback and runs frames until the 0.02 s
  // drain has dispatched it.
  void receive(const Json::Value& message) { receiveText(Json::StyledWriter().write(message)); }
  void receiveText(const std::string& text) { deliverEvent("onmessage", text); }
  // A room event of the host ("onsetdata" with "setdatacom").
  void roomEvent(const std::string& setdatacom) {
    Json::Value data(Json::objectValue);
    data["setdatacom"] = setdatacom;
    deliverEvent("onsetdata", Json::StyledWriter().write(data));
  }
  void deliverEvent(const std::string& command, const std::string& retMsg) {
    Json::Value event(Json::objectValue);
    event["command"] = command;
    event["ret_msg"] = retMsg;
    host::NativeKvPlayGameMessageEnd(Json::FastWriter().write(event));
    m_app->frames(2);
  }

  // The room messages sent since the last clearSent(), in order.
  std::vector<SentMessage> sent() {
    std::vector<SentMessage> out;
    for (const host::HostCall& call : platform().callsNamed("kvPlayGameMessage")) {
      Json::Value request;
      if (call.args.empty() || !json::parse(call.args[0], request)) continue;
      const std::string command = json::getString(request, "command").value_or("");
      if (command != "sendmessage" && command != "sendmessage_unreliable") continue;
      SentMessage message;
      message.reliable = command == "sendmessage";
      if (!json::parse(json::getString(request, "ret_msg").value_or(""), message.message)) continue;
      out.push_back(message);
    }
    return out;
  }
  std::vector<SentMessage> sentNamed(const std::string& command) {
    std::vector<SentMessage> out;
    for (const SentMessage& message : sent())
      if (message.command() == command) out.push_back(message);
    return out;
  }
  void clearSent() { platform().clearCalls(); }

  // The first player's game from the set-up answer to the start of play (state 7).
  void launchToPlay() {
    launchBattle(true);
    ASSERT_NE(play(), nullptr);
    Json::Value ack(Json::objectValue);
    ack["command"] = "msg_main_init_ack";
    receive(ack);
    app().advance(2.0f);
    ASSERT_EQ(game().gameState, GAME_ST_PLAY);
    ASSERT_TRUE(game().inProgress);
  }

  static Json::Value command(const char* name) {
    Json::Value message(Json::objectValue);
    message["command"] = name;
    return message;
  }

  // The requests of one "command" this side made to the host since the last clearSent().
  int requests(const std::string& name) {
    int count = 0;
    for (const host::HostCall& call : platform().callsNamed("kvPlayGameMessage")) {
      Json::Value request;
      if (!call.args.empty() && json::parse(call.args[0], request) &&
          json::getString(request, "command").value_or("") == name)
        ++count;
    }
    return count;
  }
  std::vector<std::string> toasts() {
    std::vector<std::string> texts;
    for (const host::HostCall& call : platform().callsNamed("makeToast"))
      texts.push_back(call.args.empty() ? "" : call.args[0]);
    return texts;
  }
  std::vector<PopLayer*> popups() const {
    std::vector<PopLayer*> found;
    for (engine::Node* child : play()->getChildren())
      if (auto* popup = dynamic_cast<PopLayer*>(child); popup && !popup->isClosing())
        found.push_back(popup);
    return found;
  }
  std::string text(const char* id) const {
    return AppManager::sharedAppManager()->getstringDataStr(id);
  }

  void clickResultRetry() {
    play()->OnClick_playerresult_retry(nullptr, nullptr, CLICK_EVENT_ENDED, 0, true);
  }
  // A ball breaks every block of this side's field, as play would.
  void breakAllBlocks() {
    ASSERT_FALSE(play()->ballList().empty());
    b2Body* ball = play()->ballList().front();
    const std::vector<b2Body*> blocks(play()->blockList().begin(), play()->blockList().end());
    for (b2Body* block : blocks)
      while (const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(block))
        if (record->alive)
          play()->onBlockBodyCollide(ball, block);
        else
          break;
    app().frames(2);
  }

  // Runs until the opponent's give-up has shown this side's result (state 16).
  void winByGiveup() {
    receive(command("msg_main_giveup"));
    app().advance(1.0f);
    ASSERT_EQ(game().gameState, GAME_ST_RESULT);
  }

 private:
  std::unique_ptr<TestApp> m_app;
  PlayScene* m_play = nullptr;
};

}  // namespace selvo
