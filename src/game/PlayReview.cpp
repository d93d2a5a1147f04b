#include "game/PlayScene.h"

namespace selvo {

void PlayScene::sendLeaderBoardScore(int) {}
void PlayScene::sendSingleAchievement() {}
void PlayScene::sendMultiAchievement() {}
void PlayScene::onClick_GameReviewEnd() {}
void PlayScene::showReviewPrompt() {}

}  // namespace selvo
