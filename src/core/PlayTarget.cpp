/*
 * Turns a launch text into a mode and stage, leaving the target untouched unless the whole text is
 * valid.
 */
#include "core/PlayTarget.h"

#include <cstdlib>

#include "battle/GameData.h"

namespace selvo {

namespace {

constexpr int kStageCount = 500;
constexpr const char* kStagePrefix = "stage:";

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
  // Trailing characters, as in "12x", fail on *end.
  if (number.empty() || *end || stage < 1 || stage > kStageCount) return false;
  // "stage:1" gives index 0 and "stage:500" gives 499.
  target = {GameData::kModeStage, static_cast<int>(stage - 1)};
  return true;
}

}  // namespace selvo
