// The byte every save-file byte is XORed with. It only keeps the file from reading as
// plain text; it protects nothing. A build may choose its own with
// -DSELVO_SAVE_FILE_MASK=<1..255>; saves are readable only by builds with the same mask.
#pragma once

#include <cstdint>

#ifndef SELVO_SAVE_FILE_MASK
// The high bit keeps every ASCII byte of the JSON text from turning into a zero byte.
#define SELVO_SAVE_FILE_MASK 0xA5
#endif

namespace selvo {

constexpr uint8_t kSaveFileMask = SELVO_SAVE_FILE_MASK;
static_assert(SELVO_SAVE_FILE_MASK > 0 && SELVO_SAVE_FILE_MASK <= 0xFF,
              "the save-file mask must be one non-zero byte");

}  // namespace selvo
