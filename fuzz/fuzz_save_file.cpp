// Arbitrary bytes as the save file in the writable folder, read as the game reads it at
// start. What was read must save and read back to the same record.
#include <cstddef>
#include <cstdint>

#include "engine/platform/FileUtils.h"
#include "fuzz/FuzzFolder.h"
#include "save/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const selvo::fuzz::FuzzFolder folder;
  engine::FileUtils::getInstance()->setWritablePath(folder.path());
  if (!folder.write(selvo::SaveData::kFileName, data, size)) return 0;
  selvo::SaveData save;
  if (!save.loadFromFile()) return 0;
  if (!save.saveToFile()) return 0;
  selvo::SaveData again;
  if (!again.loadFromFile() || again.toJsonStr() != save.toJsonStr()) __builtin_trap();
  return 0;
}
