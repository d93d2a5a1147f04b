#include "core/PlayTarget.h"

#include <cstdlib>

#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace selvo {

namespace {

constexpr int kStageCount = 500;
constexpr const char* kStagePrefix = "stage:";

bool s_launchIntoPlay = false;

}  // namespace

bool parsePlayTarget(const std::string& text, PlayTarget& target) {
  if (text == "survival") {
    target = {GameData::kModeSurvival, 0};
    return true;
  }
  if (text.rfind(kStagePrefix, 0) != 0) return false;
  const std::string number = text.substr(std::char_traits<char>::length(kStagePrefix));
  char* end = nullptr;
  const long stage = std::strtol(number.c_str(), &end, 10);
  if (number.empty() || *end || stage < 1 || stage > kStageCount) return false;
  target = {GameData::kModeStage, static_cast<int>(stage - 1)};
  return true;
}

void selectPlayTarget(const PlayTarget& target) {
  s_launchIntoPlay = target.isSet();
  if (!target.isSet()) return;
  PlayScene::m_gamemode = target.mode;
  PlayScene::m_stageIdx = target.stageIndex;
}

bool launchIntoPlay() { return s_launchIntoPlay; }

}  // namespace selvo
