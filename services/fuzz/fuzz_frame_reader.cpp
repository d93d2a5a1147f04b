// Arbitrary bytes into the frame reader, fed in pieces whose sizes come from the input,
// so every split of a header or a body is tried.
#include <cstddef>
#include <cstdint>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"

namespace {
constexpr std::size_t kCap = 16 * 1024;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  selvo::protocol::FrameReader reader(kCap);
  const std::size_t piece = 1 + data[0] % 64;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  std::size_t left = size - 1;
  bool broken = false;
  while (left > 0 && !broken) {
    const std::size_t n = left < piece ? left : piece;
    reader.feed(bytes, n);
    bytes += n;
    left -= n;
    for (;;) {
      selvo::protocol::FrameResult result = reader.next();
      if (result.status == selvo::protocol::FrameStatus::NeedMore) break;
      if (result.status != selvo::protocol::FrameStatus::Frame) {
        broken = true;
        break;
      }
      // What was accepted must be an object that writes out as a frame again.
      if (!result.value.isObject()) __builtin_trap();
      if (selvo::protocol::encodeFrame(result.value).size() < 4) __builtin_trap();
    }
  }
  return 0;
}
