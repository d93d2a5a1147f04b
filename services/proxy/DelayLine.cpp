/*
 * Turns a frame's arrival time into its departure time, or into nothing when a draw from the
 * seeded generator drops it.
 */
#include "services/proxy/DelayLine.h"

#include <algorithm>

namespace selvo::proxy {

DelayLine::DelayLine(const DirectionFaults& faults, std::uint64_t seed)
    : faults_(faults), random_(seed) {}

std::optional<DelayLine::Clock::time_point> DelayLine::schedule(Clock::time_point arrived,
                                                                bool unreliable) {
  if (unreliable && faults_.loss > 0 &&
      std::uniform_real_distribution<double>(0.0, 1.0)(random_) < faults_.loss)
    return std::nullopt;
  auto wait = faults_.delay;
  if (faults_.jitter.count() > 0) {
    const auto span = faults_.jitter.count();
    wait +=
        std::chrono::milliseconds(std::uniform_int_distribution<long long>(-span, span)(random_));
  }
  wait = std::max(wait, std::chrono::milliseconds(0));
  // Taking the later time keeps order: with delay 100 and jitter 50, frames arriving at 0 and 10
  // that draw +50 and -50 are both due at 150.
  lastDue_ = std::max(lastDue_, arrived + wait);
  return lastDue_;
}

}  // namespace selvo::proxy
