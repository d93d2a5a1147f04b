// Numbers from the command lines of the service and its tools: the whole text must be
// the number, within the range given; anything else is refused.
#pragma once

#include <cstdlib>
#include <string>

namespace selvo {

inline bool parseWholeNumber(const std::string& text, long long low, long long high,
                             long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (*end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

// NaN never lies within the range.
inline bool parseDecimalNumber(const std::string& text, double low, double high, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (*end != '\0' || !(value >= low && value <= high)) return false;
  out = value;
  return true;
}

}  // namespace selvo
