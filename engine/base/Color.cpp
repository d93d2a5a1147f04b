/*
 * Converts float colour channels to bytes, clamping each to 0–1 first.
 */
#include "engine/base/Color.h"

#include <algorithm>

namespace engine {

static uint8_t toByte(float v) {
  // Adding 0.5 rounds to nearest: 0.5 gives 128, not 127.
  return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color4B Color4F::toColor4B() const { return {toByte(r), toByte(g), toByte(b), toByte(a)}; }

}  // namespace engine
