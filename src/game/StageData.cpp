#include "game/StageData.h"

namespace selvo {

void StageData::init() {
  id = 0;
  count = 0;
}

void StageData::clearData() {
  columns.clear();
  rows.clear();
  hitPoints.clear();
  codes.clear();
}

void StageData::setData(const std::string&) { clearData(); }

}  // namespace selvo
