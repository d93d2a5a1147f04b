// What the play scene reports to the host's game service when a game ends (leaderboard
// scores and the achievements the saved counters have reached), and the one-time
// review question after some cleared stages.
#include <json/json.h>

#include <algorithm>
#include <string>

#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "ui/PopLayer.h"

namespace selvo {

namespace {

// Sends scores and reached achievements as JSON commands through kvPlayGameMessage, and asks the
// review question. sendLeaderBoardScore reports one value from the save and then has
// sendSingleAchievement go through the single-player table. There counterValue fetches the saved
// number for each row, and unlock compares it with the threshold. sendMultiAchievement does the
// same with the player's battle wins. Both tables share one range of registration indices, so the
// order of their rows matters.
struct Achievement {
  const char* id;
  int threshold;
};

// Names the saved number an achievement is measured by; counterValue maps each entry to its getter
// in SaveData.
enum Counter { kClearedStages, kStarTotal, kStageRunBlocks, kSurvivalBlocks, kBestSurvival };

struct SingleAchievement {
  Achievement achievement;
  Counter counter;
};

// The order gives each one its registration index.
constexpr SingleAchievement kSingleAchievements[] = {
    {{"achievement_single_win_1", 1}, kClearedStages},
    {{"achievement_single_win_3", 3}, kClearedStages},
    {{"achievement_single_win_5", 5}, kClearedStages},
    {{"achievement_single_win_10", 10}, kClearedStages},
    {{"achievement_single_win_30", 30}, kClearedStages},
    {{"achievement_single_win_50", 50}, kClearedStages},
    {{"achievement_single_win_100", 100}, kClearedStages},
    {{"achievement_single_star_300", 300}, kStarTotal},
    {{"achievement_single_stage_10block", 10}, kStageRunBlocks},
    {{"achievement_single_survival_block_100", 100}, kSurvivalBlocks},
    {{"achievement_single_survival_point_1000", 1000}, kBestSurvival},
};
// Also the offset of the battle achievements: with 11 rows here, those take indices 11 to 15. A
// row added to this table shifts all of them.
constexpr int kSingleCount = sizeof(kSingleAchievements) / sizeof(kSingleAchievements[0]);

constexpr Achievement kMultiAchievements[] = {
    {"achievement_multi_win_1", 1},         {"achievement_multi_win_3", 3},
    {"achievement_multi_win_10", 10},       {"achievement_multi_win_100", 100},
    {"achievement_multi_win_10000", 10000},
};

constexpr float kReviewWidth = 397;
constexpr float kReviewHeight = 338;

// The cleared-stage value is an index counted from 0, so 1 is added to get a count: index 4 means
// 5 cleared stages, and -1 gives 0.
int counterValue(const SaveData& save, Counter counter) {
  switch (counter) {
    case kClearedStages: return save.getClearQuestIndex() + 1;
    case kStarTotal: return save.getSingleStageStarTotalPoint();
    case kStageRunBlocks: return save.getStage_One_remove_BlockCnt();
    case kSurvivalBlocks: return save.getSurvival_removeBlockCnt();
    case kBestSurvival: return save.getSingleSurvivalPoint();
  }
  return 0;
}

// Does not look at whether the achievement is already registered, so each call sends every reached
// one again. With 5 cleared stages the rows for 1, 3 and 5 are sent, and the row for 10 is not.
void unlock(AppManager& manager, const Achievement& achievement, int index, int counter) {
  if (counter < achievement.threshold) return;
  Json::Value message;
  message["command"] = "unlockachivement";
  message["value"] = achievement.id;
  message["subvalue"] = counter;
  kvPlayGameMessage(message);
  manager.setAchivRegistered(index, true);
}

// Scores a leaderboard cannot hold (a negative count from a damaged save) go as 0.
Json::Value unsignedScore(int value) { return Json::UInt(std::max(0, value)); }

}  // namespace

// An unknown kind or an absent save returns before anything is sent, and then the achievements are
// not checked either.
void PlayScene::sendLeaderBoardScore(int kind) {
  const SaveData* save = AppManager::sharedAppManager()->saveData;
  if (!save) return;
  Json::Value message;
  switch (kind) {
    case kBoardSurvivalBest:
      message["command"] = "changeleaderboard1";
      message["value"] = unsignedScore(save->getSingleSurvivalPoint());
      break;
    case kBoardBattleWins:
      message["command"] = "changeleaderboard2";
      message["value"] = unsignedScore(save->getWin());
      break;
    case kBoardStageScoreTotal:
      message["command"] = "changeleaderboard3";
      // The stage total is a 64-bit value, so it bypasses unsignedScore, which takes an int, and
      // is held at 0 or above here.
      message["value"] = Json::Int64(std::max(0LL, save->getSingleStageScoreTotalPoint()));
      break;
    default: return;
  }
  kvPlayGameMessage(message);
  sendSingleAchievement();
}

void PlayScene::sendSingleAchievement() {
  AppManager* manager = AppManager::sharedAppManager();
  if (!manager->saveData) return;
  for (int i = 0; i < kSingleCount; ++i)
    unlock(*manager, kSingleAchievements[i].achievement, i,
           counterValue(*manager->saveData, kSingleAchievements[i].counter));
}

void PlayScene::sendMultiAchievement() {
  AppManager* manager = AppManager::sharedAppManager();
  const PlayerDataInfo* me = manager->getMyPlayerData();
  if (!me) return;
  // Continues the numbering after the single-player rows, so the two tables never write to the
  // same registration index.
  int index = kSingleCount;
  for (const Achievement& achievement : kMultiAchievements)
    unlock(*manager, achievement, index++, me->win);
}

// The popup closes itself; there is nothing more to do.
void PlayScene::onClick_GameReviewEnd() {}

// Asks only while the review flag is unset and the review play count is above 0.
void PlayScene::showReviewPrompt() {
  AppManager* manager = AppManager::sharedAppManager();
  if (manager->getReviewClicked() || manager->getReviewPlayCnt() <= 0) return;
  host::sendTrackerInfo("PlayScene", "GAMEREVIEW", "VIEW", "REVIEW", 1);
  // Set before the popup is created, so the question counts as asked even if the creation fails or
  // the player ignores it.
  manager->setReviewClicked(true);

  PopLayer* popup = PopLayer::create();
  if (!popup) return;
  popup->setPopSize(kReviewWidth, kReviewHeight);
  std::string text = manager->getstringDataStr("reviewpop");
  // As in the continue panel's text, "|" stands for a line break.
  kvutils::ReplaceString(text, "|", "\n");
  popup->setMessage(text);
  popup->addOkBtn("common/ok.png", kReviewWidth * 0.5f, PopLayer::kButtonRowY, this,
                  callfunc_selector(PlayScene::onClick_GameReviewEnd));
  if (engine::Scale9Sprite* board = popup->getBoard()) {
    board->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    board->setPosition(kPopupCentreX, kPopupCentreY);
  }
  addLayer(popup, true, 0);
  manager->playSoundEffect("POP_WARN");
}

}  // namespace selvo
