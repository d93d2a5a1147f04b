// Arbitrary bytes as an XML property list (string tables, sound lists, particle files and
// the settings store all read through it). What was read must write and read back with
// the same entries.
#include <cstddef>
#include <cstdint>

#include "engine/platform/PlistReader.h"
#include "engine/platform/PlistWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::ValueMap map =
      engine::PlistReader::parse(reinterpret_cast<const char*>(data), size);
  const std::string written = engine::PlistWriter::write(map);
  const engine::ValueMap again = engine::PlistReader::parse(written.data(), written.size());
  if (again.size() != map.size()) __builtin_trap();
  for (const auto& entry : map)
    if (again.find(entry.first) == again.end()) __builtin_trap();
  return 0;
}
