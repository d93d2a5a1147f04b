#include "game/StageData.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "game/StageFormat.h"

namespace selvo {

namespace {

std::vector<std::string> splitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::string::size_type start = 0;
  for (;;) {
    const std::string::size_type bar = text.find(stagefile::kFieldSeparator, start);
    if (bar == std::string::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
}

// Records of the stage file sit on lines of their own, so fields may carry white space.
std::string trimmed(const std::string& field) {
  const char* space = " \t\r\n";
  const std::string::size_type first = field.find_first_not_of(space);
  if (first == std::string::npos) return std::string();
  return field.substr(first, field.find_last_not_of(space) - first + 1);
}

// A whole field as a decimal integer; anything else (empty, trailing text, out of range)
// reads as 0.
int readInt(const std::string& field) {
  const std::string text = trimmed(field);
  if (text.empty()) return 0;
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < INT_MIN || value > INT_MAX) return 0;
  return static_cast<int>(value);
}

// Only plain finite decimals count: strtod alone would also take "nan", "inf" and hex.
float readFloat(const std::string& field) {
  const std::string text = trimmed(field);
  if (text.empty() || text.find_first_not_of("+-.0123456789eE") != std::string::npos) return 0;
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value)) return 0;
  return value;
}

}  // namespace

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

void StageData::setData(const std::string& text) {
  clearData();
  const std::vector<std::string> fields = splitFields(text);
  id = readInt(fields[0]);
  count = fields.size() > 1 ? readInt(fields[1]) : 0;
  // A record shorter than its count ends at its last full triple.
  const long available = (static_cast<long>(fields.size()) - 2) / 3;
  const long blocks = count < available ? count : available;
  for (long i = 0; i < blocks; ++i) {
    const std::size_t at = 2 + 3 * static_cast<std::size_t>(i);
    const int code = readInt(fields[at]);
    codes.push_back(code);
    columns.push_back(readFloat(fields[at + 1]));
    rows.push_back(readFloat(fields[at + 2]));
    hitPoints.push_back(stagefile::hitPointsOf(code));
  }
}

}  // namespace selvo
