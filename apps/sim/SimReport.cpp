#include "apps/sim/SimReport.h"

#include <json/json.h>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/JsonAccess.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"

namespace selvo {

const char* outcomeOf(const GameData& game) {
  const bool decided = game.gameState == GAME_ST_SINGLE_END ||
                       game.gameState == GAME_ST_SINGLE_RESULT || game.gameState == GAME_ST_RESULT;
  if (!decided) return "running";
  if (game.gameMode == GameData::kModeBattle) return game.win ? "won" : "lost";
  return game.win ? "cleared" : "over";
}

namespace {

Json::Value gameReport(PlayScene& play) {
  const GameData& game = *play.getGameData();
  Json::Value out(Json::objectValue);
  out["mode"] = game.gameMode;
  out["stage"] = play.playedStageIndex() + 1;
  out["state"] = game.gameState;
  out["outcome"] = outcomeOf(game);
  out["score"] = game.gameMode == GameData::kModeSurvival ? game.survivalScore : game.stageScore;
  out["lives"] = game.lives;
  out["blocksLeft"] = static_cast<Json::UInt64>(play.blockList().size());
  out["stars"] = game.stars;
  return out;
}

}  // namespace

std::string makeSimReport(const HeadlessHost& host) {
  Json::Value report(Json::objectValue);
  report["scene"] = host.sceneName();
  report["seconds"] = host.seconds();
  report["language"] = host.options().language;
  report["country"] = host.options().country;
  if (PlayScene* play = runningPlayScene()) report["game"] = gameReport(*play);
  // The save record as the game would write it.
  if (AppManager* manager = host.isLaunched() ? AppManager::sharedAppManager() : nullptr) {
    Json::Value save;
    if (json::parse(manager->saveData->toJsonStr(), save) && save.isObject()) report["save"] = save;
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  builder["precision"] = 6;
  return Json::writeString(builder, report) + "\n";
}

}  // namespace selvo
