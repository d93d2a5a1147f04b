#pragma once

#include <chrono>
#include <optional>
#include <random>

#include "services/proxy/ProxyOptions.h"

namespace selvo::proxy {

// When each frame of one direction goes out, or that it is dropped. Every frame waits the
// delay plus a jitter drawn from [-jitter, +jitter] (never below zero), but none overtakes
// an earlier one: the link is one ordered stream, as TCP is.
class DelayLine {
 public:
  using Clock = std::chrono::steady_clock;

  DelayLine(const DirectionFaults& faults, std::uint64_t seed);

  // Empty when the frame is lost.
  std::optional<Clock::time_point> schedule(Clock::time_point arrived, bool unreliable);

 private:
  DirectionFaults faults_;
  std::mt19937_64 random_;
  Clock::time_point lastDue_{};
};

}  // namespace selvo::proxy
