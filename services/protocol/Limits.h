#pragma once

#include <cstddef>
#include <cstdint>

namespace selvo::protocol {

// Every frame starts with its body length as four big-endian bytes.
constexpr std::size_t kFrameHeaderBytes = 4;
// A frame body larger than this is refused before it is read. Room messages are the
// largest traffic (the battle's set-up message is several kilobytes of styled JSON).
constexpr std::size_t kDefaultFrameCap = 64 * 1024;
// The text of one room message ("send"), in bytes.
constexpr std::size_t kRoomMessageCap = 16 * 1024;
// JSON nesting deeper than this is refused; the protocol itself nests two levels.
constexpr unsigned kJsonDepthLimit = 32;

}  // namespace selvo::protocol
