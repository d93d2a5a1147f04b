/*
 * Stores a target's mode and stage index in PlayScene's static members before the scene is made;
 * an unset target is ignored.
 */
#include "game/PlayEntry.h"

#include "game/PlayScene.h"

namespace selvo {

void setPlayTarget(const PlayTarget& target) {
  if (!target.isSet()) return;
  PlayScene::m_gamemode = target.mode;
  PlayScene::m_stageIdx = target.stageIndex;
}

engine::Scene* createPlayScene(const PlayTarget& target) {
  if (!target.isSet()) return nullptr;
  setPlayTarget(target);
  return PlayScene::scene();
}

}  // namespace selvo
