// Writes a ValueMap as an XML property list with a dictionary at the root, in the
// format PlistReader reads. Keys are written in sorted order so the output is stable.
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

class PlistWriter {
 public:
  static std::string write(const ValueMap& map);
};

}  // namespace engine
