/*
 * Serves one side's end of the channel: each order received is a report request, a quit or a frame
 * to run. For a frame, the host events go in first, then the bot acts, the host advances one frame
 * and the two observers look at the result. GameHistory and WaitingWatch gather across frames what
 * the final report needs, and GameHistory's count also goes into each frame answer.
 */
#include "apps/sim/BattleSide.h"

#include <algorithm>

#include "apps/sim/BattleChannel.h"
#include "apps/sim/Bot.h"
#include "apps/sim/RoomPlatform.h"
#include "apps/sim/SimReport.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "game/PlayScene.h"
#include "host/callbacks/HostCallbacks.h"
#include "save/SaveData.h"

namespace selvo {

namespace {

// The games this side has seen decided, as the save record counted them: every decided
// battle is a win or a loss, whether it ended on the field or the opponent left.
class GameHistory {
 public:
  // Compares the save's totals with those already recorded and adds one game per missing step, so
  // a total that jumps by two yields two entries. Both counters start at 0, so wins already in the
  // save at the first update would be listed as games of this run.
  void update(const HeadlessHost& host) {
    if (!host.isLaunched()) return;
    AppManager* manager = AppManager::sharedAppManager();
    if (!manager || !manager->saveData) return;
    const int wins = manager->saveData->getWin();
    const int losses = manager->saveData->getLose();
    for (; m_wins < wins; ++m_wins) add(host, "won");
    for (; m_losses < losses; ++m_losses) add(host, "lost");
  }
  int count() const { return static_cast<int>(m_games.size()); }
  const Json::Value& games() const { return m_games; }

 private:
  // The time and first player are those of the frame in which update noticed the result. The
  // manager is used unchecked here because update has tested it.
  void add(const HeadlessHost& host, const char* outcome) {
    Json::Value game(Json::objectValue);
    game["outcome"] = outcome;
    game["seconds"] = host.seconds();
    game["firstPlayer"] = AppManager::sharedAppManager()->startInfo->hostFlag;
    m_games.append(game);
  }

  int m_wins = 0;
  int m_losses = 0;
  Json::Value m_games = Json::Value(Json::arrayValue);
};

// The longest time the waiting layer stood while this side was playing: the mirror's
// sign that the opponent's reports had stopped coming.
class WaitingWatch {
 public:
  // Counts consecutive frames only: waits of 12, 45 and 3 frames leave m_longest at 45. A hidden
  // layer, a missing scene or a state outside play resets the current count.
  void update() {
    PlayScene* play = runningPlayScene();
    const GameData* game = play ? play->getGameData() : nullptr;
    const bool playing = game && game->inProgress &&
                         (game->gameState == GAME_ST_PLAY || game->gameState == GAME_ST_REVIVAL);
    const engine::Node* waiting = play ? play->getWaitingLayer() : nullptr;
    m_frames = playing && waiting && waiting->isVisible() ? m_frames + 1 : 0;
    m_longest = std::max(m_longest, m_frames);
  }
  double longestSeconds() const { return m_longest * static_cast<double>(kStepSeconds); }

 private:
  int m_frames = 0;
  int m_longest = 0;
};

Json::Value frameAnswer(HeadlessHost& host, const GameHistory& history) {
  Json::Value answer(Json::objectValue);
  Json::Value& requests = answer["requests"] = Json::Value(Json::arrayValue);
  // Without a room the list stays empty, but the answer still goes out, since the parent blocks
  // until it gets one.
  if (RoomPlatform* room = host.room())
    for (const std::string& request : room->takeRequests()) requests.append(request);
  answer["results"] = history.count();
  answer["pingQuestion"] = isPingQuestionShown(host);
  answer["ended"] = host.isEnded();
  // Only the room's requests are of interest; the rest would pile up for the whole run.
  host.platform().clearCalls();
  return answer;
}

}  // namespace

int runBattleSide(int side, HeadlessOptions options, BotPlan plan) {
  BattleChannel channel(kBattleSideReadFd, kBattleSideWriteFd);
  // Set before the host and bot are built, overriding whatever the caller passed.
  options.room = true;
  plan.battle = true;
  HeadlessHost host(options);
  const bool launched = host.launch();
  Bot bot(host, plan);
  GameHistory history;
  WaitingWatch waiting;
  Json::Value order;
  while (channel.receive(order)) {
    // A report runs no frame, so asking for one does not advance the game.
    if (order.isMember("report")) {
      Json::Value answer(Json::objectValue);
      Json::Value report = simReportValue(host);
      report["battle"]["side"] = side;
      report["battle"]["games"] = history.games();
      report["battle"]["longestWaitSeconds"] = waiting.longestSeconds();
      const std::string shot = json::getString(order, "screenshot").value_or("");
      // A failed screenshot is noted in the report and does not end the side.
      if (!shot.empty() && !host.screenshot(shot)) report["screenshotError"] = shot;
      answer["report"] = report;
      if (!channel.send(answer)) return 1;
      continue;
    }
    if (order.isMember("quit")) return 0;
    // Events are handed over before the frame runs, so the bot and the game can react to them in
    // this same frame.
    const Json::Value events = order.get("events", Json::Value(Json::arrayValue));
    if (events.isArray())
      for (const Json::Value& event : events)
        if (event.isString()) host::NativeKvPlayGameMessageEnd(event.asString());
    // A side that failed to launch or has ended runs no more frames but keeps answering, which
    // lets the parent see "ended", collect the report and send "quit".
    if (launched && !host.isEnded()) {
      bot.step();
      host.frames(1);
      history.update(host);
      waiting.update();
    }
    if (!channel.send(frameAnswer(host, history))) return 1;
  }
  // receive fails when the parent's end is gone, which counts as a normal end; a failed send
  // returns 1.
  return 0;
}

}  // namespace selvo
