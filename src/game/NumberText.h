// The text of a score or count on the play screen: digits grouped by thousands.
#pragma once

#include <string>

#include "core/util/kvutils.h"

namespace selvo {

inline std::string formatNumber(long long value) {
  char text[kvutils::kClarifyNumberSize];
  return kvutils::clarify_number(value, text);
}

}  // namespace selvo
