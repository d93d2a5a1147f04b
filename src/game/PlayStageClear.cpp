// What a cleared stage saves: the next stage opened, the stage's best stars and score
// (only ever raised) with their totals, and the count towards the review question.
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"

namespace selvo {

// Books a stage that has just been won. It keeps the cleared index in stage, moves m_stageIdx on,
// and then compares stars and score under the old index. Without save data it returns before
// anything changes, so m_stageIdx stays as well.
void PlayScene::saveStageClear() {
  const int stage = m_stageIdx;
  AppManager* manager = AppManager::sharedAppManager();
  SaveData* save = manager->saveData;
  if (!save) return;
  if (stage == kLastStage) {
    m_stageIdx = kAllCleared;
    save->setQuestIndex(kAllCleared);
    save->setClearQuestIndex(kLastStage);
    manager->saveSaveData();
    manager->setMyWinLose();
  } else if (stage < kLastStage) {
    m_stageIdx = stage + 1;
    // Replaying an earlier stage leaves saved progress alone: with 8 saved, clearing index 3
    // writes nothing here, while clearing 8 stores 9 as open and 8 as cleared.
    if (save->getQuestIndex() < stage + 1) {
      save->setQuestIndex(stage + 1);
      save->setClearQuestIndex(stage);
      manager->saveSaveData();
      manager->setMyWinLose();
    }
    if (!manager->getReviewClicked() && (stage + 1) % kReviewEvery == 0)
      manager->setReviewPlayCnt(manager->getReviewPlayCnt() + 1);
  }
  manager->playSoundEffect("WIN");

  const GameData& game = *m_gameData;
  const int savedStars = save->getSingleStageStarPoint(stage);
  // Only the gain goes into the total: 3 stars over a saved 2 add 1, so replays never count a
  // stage twice.
  if (game.stars > savedStars) {
    save->setSingleStageStarTotalPoint(save->getSingleStageStarTotalPoint() + game.stars -
                                       savedStars);
    save->setSingleStageStarPoint(stage, game.stars);
  }
  const int savedScore = save->getSingleStageScorePoint(stage);
  if (game.stageScore > savedScore) {
    save->setSingleStageScoreTotalPoint(save->getSingleStageScoreTotalPoint() + game.stageScore -
                                        savedScore);
    save->setSingleStageScorePoint(stage, game.stageScore);
  }
  manager->saveSaveData();
}

}  // namespace selvo
