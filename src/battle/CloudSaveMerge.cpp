/*
 * Compares the cloud record with the local save one value at a time and stores the larger through
 * SaveData's getters and setters. As values are judged separately, the result can mix both: local
 * 10 wins and 4 losses with cloud 8 and 6 become 10 and 6.
 */
#include "battle/CloudSaveMerge.h"

#include <cstdint>

#include "core/util/JsonAccess.h"
#include "save/SaveData.h"

namespace selvo {

namespace {

// Stores `received` when it beats the local value; true when it did.
template <typename T, typename Getter, typename Setter>
bool raise(SaveData& local, T received, Getter get, Setter set) {
  // An equal value is not stored, so merging the same record again reports no change.
  if (received <= (local.*get)()) return false;
  (local.*set)(received);
  return true;
}

}  // namespace

bool mergeCloudSave(SaveData& local, const Json::Value& cloud) {
  if (!cloud.isObject()) return false;
  const auto number = [&cloud](const char* key) { return json::getInt(cloud, key, 0); };
  bool stored = false;
  // The |= operator does not short-circuit, so later values are still merged after one was stored;
  // || would skip them.
  stored |= raise(local, number("m_win"), &SaveData::getWin, &SaveData::setWin);
  stored |= raise(local, number("m_draw"), &SaveData::getDraw, &SaveData::setDraw);
  stored |= raise(local, number("m_lose"), &SaveData::getLose, &SaveData::setLose);
  stored |= raise(local, number("s_score"), &SaveData::getSingleSurvivalPoint,
                  &SaveData::setSingleSurvivalPoint);
  stored |= raise(local, number("s_tstar"), &SaveData::getSingleStageStarTotalPoint,
                  &SaveData::setSingleStageStarTotalPoint);
  stored |=
      raise(local, static_cast<long long>(json::getInt64(cloud, "s_tscore", 0)),
            &SaveData::getSingleStageScoreTotalPoint, &SaveData::setSingleStageScoreTotalPoint);
  stored |= raise(local, number("stageidx"), &SaveData::getQuestIndex, &SaveData::setQuestIndex);
  stored |= raise(local, number("clrIndex"), &SaveData::getClearQuestIndex,
                  &SaveData::setClearQuestIndex);
  return stored;
}

}  // namespace selvo
