// Reads an XML property list whose root is a dictionary into a ValueMap. Integers
// become ints (clamped to the int range), reals doubles, <data> and <date> their text.
// Malformed input gives an empty map; salvage() recovers what still reads of it.
#pragma once

#include <cstddef>

#include "engine/base/Value.h"

namespace engine {

class PlistReader {
 public:
  static ValueMap parse(const char* data, size_t size);
  // False when the input is not a well-formed property list (an empty dictionary is).
  static bool parse(const char* data, size_t size, ValueMap& out);
  // For input that does not parse as a whole (cut short, one bad value): every entry of
  // the root dictionary that still reads on its own.
  static ValueMap salvage(const char* data, size_t size);
};

}  // namespace engine
