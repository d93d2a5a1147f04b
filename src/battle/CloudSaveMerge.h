// Folding the host's cloud copy of the save record into the local one: each value only
// ever grows, so a reinstalled phone gets its progress back and a stale cloud copy
// takes nothing away.
#pragma once

#include <json/json.h>

namespace selvo {

class SaveData;

// Stores every value of `cloud` (an object with the save record's keys; missing ones
// read 0) that is greater than the local one. True when any value was stored; false,
// with nothing changed, for anything that is not an object.
bool mergeCloudSave(SaveData& local, const Json::Value& cloud);

}  // namespace selvo
