// One parsed record of the stage file: id, block count and per block its code, column,
// row and hit points. Records are "id|count|code|column|row|...", fields split at "|".
#pragma once

#include <string>
#include <vector>

namespace selvo {

class StageData {
 public:
  StageData() { init(); }

  void init();
  void clearData();
  // Parses one record; malformed numbers read as 0, missing triples end the lists.
  void setData(const std::string& text);

  int id = 0;
  int count = 0;
  std::vector<float> columns;
  std::vector<float> rows;
  std::vector<int> hitPoints;
  std::vector<int> codes;
};

}  // namespace selvo
