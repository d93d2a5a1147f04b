/*
 * Builds a JSON report by reading the host, the running play scene, the shared AppManager and the
 * node tree. simReportValue gathers it and makeSimReport adds the text form, so a caller can still
 * add to the value before writing it. The game, save, popups and pingQuestion members appear when
 * there is something to tell, so a reader must allow for their absence.
 */
#include "apps/sim/SimReport.h"

#include <algorithm>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"
#include "ui/PopLayer.h"

namespace selvo {

// A battle goes by its ended flag, the other modes by the game state; win is read once the game is
// decided, so an undecided game is "running" whatever win holds.
const char* outcomeOf(const GameData& game) {
  if (game.gameMode == GameData::kModeBattle)
    return !game.ended ? "running" : game.win ? "won" : "lost";
  const bool decided = game.gameState == GAME_ST_SINGLE_END ||
                       game.gameState == GAME_ST_SINGLE_RESULT || game.gameState == GAME_ST_RESULT;
  if (!decided) return "running";
  return game.win ? "cleared" : "over";
}

namespace {

Json::Value gameReport(PlayScene& play) {
  const GameData& game = *play.getGameData();
  Json::Value out(Json::objectValue);
  out["mode"] = game.gameMode;
  // The index counts from 0: index 0 is reported as stage 1.
  out["stage"] = play.playedStageIndex() + 1;
  out["state"] = game.gameState;
  out["outcome"] = outcomeOf(game);
  out["score"] = game.gameMode == GameData::kModeSurvival ? game.survivalScore : game.stageScore;
  out["lives"] = game.lives;
  out["blocksLeft"] = static_cast<Json::UInt64>(play.blockList().size());
  out["stars"] = game.stars;
  if (game.gameMode == GameData::kModeBattle)
    out["firstPlayer"] = AppManager::sharedAppManager()->startInfo->hostFlag;
  return out;
}

// A hidden node hides its whole subtree, so a popup under it is not collected; a parent comes
// before its children.
void collectPopups(const engine::Node& node, std::vector<const PopLayer*>& out) {
  if (!node.isVisible()) return;
  if (auto* popup = dynamic_cast<const PopLayer*>(&node)) out.push_back(popup);
  for (const engine::Node* child : node.getChildren()) collectPopups(*child, out);
}

// The messages of the popups standing on the running scene, in drawing order.
std::vector<std::string> popupMessages(const HeadlessHost& host) {
  std::vector<std::string> out;
  const engine::Scene* scene = host.isLaunched() ? host.runningScene() : nullptr;
  if (!scene) return out;
  std::vector<const PopLayer*> popups;
  collectPopups(*scene, popups);
  for (const PopLayer* popup : popups)
    out.push_back(popup->getMessageLabel() ? popup->getMessageLabel()->getString() : "");
  return out;
}

}  // namespace

bool isPingQuestionShown(const HeadlessHost& host) {
  if (!host.isLaunched()) return false;
  // Popups show the table's text with each "|" as a line break.
  std::string question = AppManager::sharedAppManager()->getstringDataStr("pingerror");
  std::replace(question.begin(), question.end(), '|', '\n');
  const std::vector<std::string> messages = popupMessages(host);
  // Without the empty check, a popup with no message label, listed as "", would match a text that
  // came back empty.
  return !question.empty() &&
         std::find(messages.begin(), messages.end(), question) != messages.end();
}

std::string makeSimReport(const HeadlessHost& host) { return writeSimReport(simReportValue(host)); }

Json::Value simReportValue(const HeadlessHost& host) {
  Json::Value report(Json::objectValue);
  report["scene"] = host.sceneName();
  report["seconds"] = host.seconds();
  report["language"] = host.options().language;
  report["country"] = host.options().country;
  if (PlayScene* play = runningPlayScene()) report["game"] = gameReport(*play);
  // The save record as the game would write it.
  if (AppManager* manager = host.isLaunched() ? AppManager::sharedAppManager() : nullptr) {
    // Parsed back so that the record nests as an object instead of a quoted string; text that is
    // no object is left out.
    Json::Value save;
    if (json::parse(manager->saveData->toJsonStr(), save) && save.isObject()) report["save"] = save;
  }
  const std::vector<std::string> popups = popupMessages(host);
  if (!popups.empty()) {
    Json::Value& list = report["popups"] = Json::Value(Json::arrayValue);
    for (const std::string& message : popups) list.append(message);
  }
  if (isPingQuestionShown(host)) report["pingQuestion"] = true;
  return report;
}

std::string writeSimReport(const Json::Value& report) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  // A time of 123.456789 is written as 123.457.
  builder["precision"] = 6;
  return Json::writeString(builder, report) + "\n";
}

}  // namespace selvo
