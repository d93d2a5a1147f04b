// A battle play scene for the in-game targets, opened as the title opens one once a match
// is made, with this side as the first player.
#pragma once

#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "game/PlayEntry.h"

namespace selvo::fuzz {

constexpr const char* kPlayScene = "selvo::PlayScene";

inline bool inGame(HeadlessHost& host) { return host.sceneName() == kPlayScene; }

inline bool openBattle(HeadlessHost& host) {
  AppManager::sharedAppManager()->startInfo->hostFlag = true;
  engine::Scene* battle = createPlayScene({GameData::kModeBattle, 0});
  if (!battle) return false;
  engine::Director::getInstance()->replaceScene(battle);
  host.frames(1);
  return inGame(host);
}

}  // namespace selvo::fuzz
