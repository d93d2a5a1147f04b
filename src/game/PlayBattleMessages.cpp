// The battle's room messages: what this side tells the opponent (set-up, play reports,
// the game's end) and what it does with each message the opponent sends. The play
// reports of the field's events are written here once so the call sites read as what
// happened; outside a battle the host has no room and ignores them.
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string>

#include "battle/GameData.h"
#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerGameInfo.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "engine/scene/Node.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

constexpr int kReportBlock = 0;
constexpr int kReportBall = 1;
constexpr bool kReliable = true;
constexpr bool kUnreliable = false;

// Where a side without a paddle or a ball reports them: their spawn points.
constexpr float kNoPaddleX = kPaddleHomeX - kSpawnShiftX;
constexpr float kNoPaddleY = kPaddleHomeY;
constexpr float kNoBallX = kBallSpawnX;
constexpr float kNoBallY = kBallHomeY;

// The buffer of the opponent's position reports is cut down past this many.
constexpr std::size_t kBacklogLimit = 20;
// No set-up can hold more blocks than the opponent's grid has cells; a larger count is
// read only this far.
constexpr int kMaxSetupEntries = (kBattleLastColumn + 1) * (kBattleLastRow + 1);
// Positions beyond this are no screen's; they are held here so a sprite stays defined.
constexpr double kPositionLimit = 1e6;

void sendRoomMessage(const Json::Value& message, bool reliable) {
  Json::Value request(Json::objectValue);
  request["command"] = reliable ? "sendmessage" : "sendmessage_unreliable";
  request["ret_msg"] = Json::StyledWriter().write(message);
  kvPlayGameMessage(request);
}

const Json::Value& memberOf(const Json::Value& message, const char* key) {
  return message.isObject() ? message[key] : Json::Value::nullSingleton();
}

// A real member of the peer's message: 0 when absent, not a number or not finite.
float readReal(const Json::Value& message, const char* key) {
  const Json::Value& member = memberOf(message, key);
  if (!member.isNumeric()) return 0;
  const double value = member.asDouble();
  if (!std::isfinite(value)) return 0;
  return static_cast<float>(std::clamp(value, -kPositionLimit, kPositionLimit));
}

// A position cut to an integer toward zero, as the play reports carry it.
int towardZero(float value) {
  return static_cast<int>(std::clamp(static_cast<double>(value), -kPositionLimit, kPositionLimit));
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool isOnOppGrid(int column, int row) {
  return column >= 0 && column <= kBattleLastColumn && row >= 0 && row <= kBattleLastRow;
}

int tickOf(const std::string& text) {
  Json::Value message;
  return json::parse(text, message) ? json::getInt(message, "ti", 0) : 0;
}

// Entry i of a block list; past the end of the list (or of a member that is no list) a
// null entry, whose fields read 0.
const Json::Value& entryAt(const Json::Value& list, int i) {
  if (!list.isArray() || static_cast<Json::ArrayIndex>(i) >= list.size())
    return Json::Value::nullSingleton();
  return list[static_cast<Json::ArrayIndex>(i)];
}

Json::Value blockEntry(const BLOCKDATA& block) {
  Json::Value entry(Json::objectValue);
  entry["kind"] = block.code;
  entry["x"] = block.column;
  entry["y"] = block.row;
  entry["hp"] = block.hitPoints;
  return entry;
}

const engine::Node* firstBallSprite(PlayScene& scene) {
  return scene.ballList().empty() ? nullptr : PlayScene::spriteOf(scene.ballList().front());
}

// A set-up message: the scene's block lists in list order, its paddle and its first ball.
Json::Value setupMessage(PlayScene& scene, const char* command) {
  Json::Value message(Json::objectValue);
  message["command"] = command;
  auto writeList = [&message](const BodyList& list, const char* listKey, const char* countKey) {
    Json::Value entries(Json::arrayValue);
    for (const b2Body* body : list)
      if (const BLOCKDATA* record = PlayScene::recordOf<BLOCKDATA>(body))
        entries.append(blockEntry(*record));
    message[countKey] = static_cast<int>(entries.size());
    message[listKey] = entries;
  };
  writeList(scene.blockList(), "blocklist", "blockcnt");
  writeList(scene.fixedBlockList(), "fix_blocklist", "fix_blockcnt");
  const engine::Node* paddle = PlayScene::spriteOf(scene.getPaddleBody());
  const engine::Node* ball = firstBallSprite(scene);
  message["barx"] = paddle ? paddle->getPositionX() : kNoPaddleX;
  message["bary"] = paddle ? paddle->getPositionY() : kNoPaddleY;
  message["ballx"] = ball ? ball->getPositionX() : kNoBallX;
  message["bally"] = ball ? ball->getPositionY() : kNoBallY;
  return message;
}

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

void PlayScene::reportTick() {
  sendMsg_TurnEnd(kUnreliable, m_tick, kReportBall, 0, 0, 0, /*ballMoving=*/true,
                  /*ballLost=*/false);
}

void PlayScene::sendMsg_initGame(int layoutIndex) {
  Json::Value message = setupMessage(*this, "msg_main_init");
  message["map"] = layoutIndex;
  sendRoomMessage(message, kReliable);
}

void PlayScene::sendMsg_initGameEnd() {
  sendRoomMessage(setupMessage(*this, "msg_main_init_ack"), kReliable);
}

void PlayScene::sendMsg_TurnEnd(bool reliable, int tick, int kind, int column, int row,
                                int hitPoints, bool ballMoving, bool ballLost) {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_trunend";
  message["ki"] = kind;
  message["ti"] = tick;
  if (kind == kReportBlock) {
    message["x"] = column;
    message["y"] = row;
    message["hp"] = hitPoints;
  }
  if (kind == kReportBlock || kind == kReportBall) {
    const engine::Node* paddle = spriteOf(m_paddleBody);
    const engine::Node* ball = firstBallSprite(*this);
    message["brx"] = towardZero(paddle ? paddle->getPositionX() : kNoPaddleX);
    message["bry"] = towardZero(paddle ? paddle->getPositionY() : kNoPaddleY);
    message["blx"] = towardZero(ball ? ball->getPositionX() : kNoBallX);
    message["bly"] = towardZero(ball ? ball->getPositionY() : kNoBallY);
    // Without a ball there is nothing in flight to glide.
    if (ballMoving && ball) message["blmv"] = 1;
    if (ballLost) message["bldi"] = 1;
  }
  sendRoomMessage(message, reliable);
}

void PlayScene::sendMsg_TurnEnd_ACk() {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_trunend_Ack";
  sendRoomMessage(message, kReliable);
}

void PlayScene::sendMsg_GameEnd(int result) {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_end";
  message["result"] = result;
  sendRoomMessage(message, kReliable);
}

void PlayScene::sendMsg_Pause() {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_pause";
  sendRoomMessage(message, kReliable);
}

void PlayScene::sendMsg_Resume() {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_resume";
  sendRoomMessage(message, kReliable);
}

void PlayScene::sendMsg_TimeOver() {
  Json::Value message(Json::objectValue);
  message["command"] = "msg_main_timeover";
  sendRoomMessage(message, kReliable);
}

void PlayScene::onMessage(std::string text) {
  if (!AppManager::sharedAppManager()->playActive) return;
  Json::Value message;
  if (!json::parse(text, message) || !message.isObject()) return;
  const std::string command = lowerCase(json::getString(message, "command").value_or(""));

  if (command == "ping") {
    sendPingAckMessage();
  } else if (command == "pingack") {
    receivePingAck();
  } else if (command == "sendmydata") {
    // The application manager keeps the opponent's identity.
  } else if (command == "sendsavedata") {
    if (PlayerGameInfo* opponent = m_gameData->oppInfo) {
      opponent->win = json::getInt(message, "win", 0);
      opponent->lose = json::getInt(message, "lose", 0);
    }
    batttle_winlose_reset();
  } else if (command == "msg_main_init") {
    receiveSetup(message, /*withLayout=*/true);
  } else if (command == "msg_main_init_ack") {
    receiveSetup(message, /*withLayout=*/false);
  } else if (command == "msg_main_trunend") {
    receivePlayReport(message, text);
  } else if (command == "msg_main_trunend_ack") {
    // Nothing waits for the answer.
  } else if (command == "msg_main_timeover") {
    setTimeOver();
  } else if (command == "msg_main_pause") {
    setPaues(true);
  } else if (command == "msg_main_resume") {
    resumeFromOpponent();
  } else if (command == "msg_main_giveup") {
    setGiveup(true);
  } else if (command == "msg_main_retry") {
    setOppRetry(true);
  } else if (command == "msg_main_end") {
    receiveGameEnd();
  }
}

void PlayScene::receiveSetup(const Json::Value& message, bool withLayout) {
  setGameState(GAME_ST_READY);
  if (withLayout) {
    m_layoutIndex = json::getInt(message, "map", 0);
    setBlockFull(m_layoutIndex);
  }
  for (const auto& [listKey, countKey] :
       {std::pair{"blocklist", "blockcnt"}, std::pair{"fix_blocklist", "fix_blockcnt"}}) {
    const Json::Value& list = memberOf(message, listKey);
    const int count = std::min(json::getInt(message, countKey, 0), kMaxSetupEntries);
    for (int i = 0; i < count; ++i) {
      const Json::Value& entry = entryAt(list, i);
      const int column = json::getInt(entry, "x", 0);
      const int row = json::getInt(entry, "y", 0);
      const int hitPoints = json::getInt(entry, "hp", 0);
      if (!isOnOppGrid(column, row) || hitPoints < 0) continue;
      addOppBlockBox(json::getInt(entry, "kind", 0), hitPoints, mirrorColumn(column),
                     mirrorRow(row), kBlockHalfWidth, kBlockHalfHeight);
    }
  }
  placeOppSprites(readReal(message, "barx"), readReal(message, "ballx"), readReal(message, "bally"),
                  /*ballShown=*/true);
  if (withLayout) sendMsg_initGameEnd();
}

void PlayScene::receivePlayReport(const Json::Value& message, const std::string& text) {
  // A block report older than the last applied one changes its block and nothing else.
  bool fresh = true;
  if (json::getInt(message, "ki", 0) != kReportBlock) {
    m_oppMessages.push_back(text);
  } else {
    const int tick = json::getInt(message, "ti", 0);
    const int column = json::getInt(message, "x", 0);
    const int row = json::getInt(message, "y", 0);
    const int hitPoints = json::getInt(message, "hp", 0);
    if (isOnOppGrid(column, row) && hitPoints >= 0)
      changeOppBlockBox(mirrorColumn(column), mirrorRow(row), hitPoints);
    fresh = tick > m_lastAppliedTick;
    if (fresh) {
      m_lastAppliedTick = tick;
      placeOppSprites(static_cast<float>(json::getInt(message, "brx", 0)),
                      static_cast<float>(json::getInt(message, "blx", 0)),
                      static_cast<float>(json::getInt(message, "bly", 0)),
                      json::getInt(message, "bldi", 0) != 1);
      m_oppMessages.sort(CompareTickIncSort);
    }
  }
  // A backlog is halved: the consumer then drops everything older in one go.
  if (fresh && m_oppMessages.size() > kBacklogLimit) {
    const int64_t gap = int64_t{tickOf(m_oppMessages.back())} - m_lastAppliedTick;
    if (gap > 1) m_lastAppliedTick += static_cast<int>(gap / 2);
  }
  sendMsg_TurnEnd_ACk();
}

void PlayScene::receiveGameEnd() {
  GameData& game = *m_gameData;
  const int state = game.gameState;
  // Both sides may have cleared their blocks before either message arrived: both won.
  if (game.ended || state == GAME_ST_BATTLE_END || state == GAME_ST_BATTLE_RESULT ||
      state == GAME_ST_RESULT)
    return;
  game.gameEnd();
  clearField();
  game.win = false;
  setGameState(GAME_ST_BATTLE_END);
}

}  // namespace selvo
