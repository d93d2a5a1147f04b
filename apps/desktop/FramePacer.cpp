/*
 * Turns clock readings into waits, measuring each due time from a movable start rather than from
 * the previous frame.
 */
#include "apps/desktop/FramePacer.h"

#include <utility>

namespace selvo {

namespace {

constexpr uint64_t kNanosPerSecond = 1'000'000'000;

}  // namespace

FramePacer::FramePacer(Clock clock, int framesPerSecond)
    : m_clock(std::move(clock)),
      m_framesPerSecond(framesPerSecond > 0 ? static_cast<uint64_t>(framesPerSecond)
                                            : kFramesPerSecond),
      m_start(m_clock()) {}

uint64_t FramePacer::due(uint64_t frame) const {
  return m_start + frame * kNanosPerSecond / m_framesPerSecond;
}

uint64_t FramePacer::waitBeforeNextFrame() {
  const uint64_t now = m_clock();
  const uint64_t next = due(++m_frame);
  if (now >= next) {
    // At 60 frames a second the limit is 50,000,000 ns; a smaller lag keeps the schedule, so later
    // frames wait less.
    if (now - next > due(kMaxLagFrames) - m_start) {
      m_start = now;
      m_frame = 0;
    }
    return 0;
  }
  return next - now;
}

}  // namespace selvo
