// Arbitrary bytes as the string table of the device language, placed in a resource folder
// of its own and loaded as the game loads it at start.
#include <cstddef>
#include <cstdint>

#include "core/StringTable.h"
#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const selvo::fuzz::FuzzFolder folder;
  engine::FileUtils::getInstance()->setResourceRoot(folder.path());
  if (!folder.write(selvo::StringTable::fileForLanguage("en_US"), data, size)) return 0;
  selvo::StringTable table;
  if (!table.load("en_US")) __builtin_trap();
  for (const char* id : {"playgameerror", "oppout", "roomdisconnected", ""}) table.get(id);
  table.get(nullptr);
  return 0;
}
