// Arbitrary bytes as one stage record. The block lists must agree with each other and
// never hold more blocks than the record's count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/StageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  selvo::StageData stage;
  stage.setData(std::string(reinterpret_cast<const char*>(data), size));
  const std::size_t blocks = stage.codes.size();
  if (stage.columns.size() != blocks || stage.rows.size() != blocks ||
      stage.hitPoints.size() != blocks)
    __builtin_trap();
  if (blocks > 0 && static_cast<long>(blocks) > stage.count) __builtin_trap();
  return 0;
}
