// Reads an XML property list whose root is a dictionary into a ValueMap. Integers
// become ints (clamped to the int range), reals doubles, <data> and <date> their text.
// Any malformed input gives an empty map.
#pragma once

#include <cstddef>

#include "engine/base/Value.h"

namespace engine {

class PlistReader {
 public:
  static ValueMap parse(const char* data, size_t size);
};

}  // namespace engine
