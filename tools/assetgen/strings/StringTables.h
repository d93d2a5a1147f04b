// The texts the game looks up by string id, one table per language file. Every table
// holds the same ids, in the order of kStringIds; "|" marks a line break of a popup.
#pragma once

#include <array>
#include <vector>

namespace assetgen {

constexpr int kStringIdCount = 16;

// The ids in the order the files list them.
extern const std::array<const char*, kStringIdCount> kStringIds;

struct StringTable {
  const char* file;  // relative to the resource root: "raw/string_e.xml"
  std::array<const char*, kStringIdCount> texts;
};

// Korean, Japanese, both Chinese scripts, Thai, Indonesian, Vietnamese and Hindi.
std::vector<StringTable> asianStringTables();
// English, Spanish, Russian, Portuguese, German, French, Italian and Turkish.
std::vector<StringTable> europeanStringTables();

}  // namespace assetgen
