// Arbitrary bytes as the stage file: split into records as a stage load does, and every
// record of the first few hundred parsed as the game parses a stage.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/StageData.h"
#include "game/StageFile.h"

namespace {
constexpr int kRecordsTried = 600;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const selvo::StageFile file(std::string(reinterpret_cast<const char*>(data), size));
  std::string record;
  for (int index = -1; index < kRecordsTried; ++index) {
    if (!file.record(index, &record)) continue;
    if (index < 0 || static_cast<std::size_t>(index) >= file.recordCount()) __builtin_trap();
    selvo::StageData stage;
    stage.setData(record);
  }
  return 0;
}
