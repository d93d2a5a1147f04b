// Paces the window's frames at a fixed rate on a monotonic clock. Frame n is due at
// start + n / rate, computed from n each time, so the whole milliseconds a sleep works
// in never add up to drift; a frame that ends far past its due time (a stall, a dragged
// window) starts the schedule afresh rather than rushing to catch up.
#pragma once

#include <cstdint>
#include <functional>

namespace selvo {

class FramePacer {
 public:
  // Nanoseconds on a monotonic clock.
  using Clock = std::function<uint64_t()>;
  static constexpr int kFramesPerSecond = 60;
  // Behind by more than this many frames, the schedule starts again from now.
  static constexpr int kMaxLagFrames = 3;

  explicit FramePacer(Clock clock, int framesPerSecond = kFramesPerSecond);

  // After a frame: nanoseconds to wait before the next one starts (0: start it now).
  uint64_t waitBeforeNextFrame();

 private:
  uint64_t due(uint64_t frame) const;

  Clock m_clock;
  uint64_t m_framesPerSecond;
  uint64_t m_start;
  uint64_t m_frame = 0;
};

}  // namespace selvo
