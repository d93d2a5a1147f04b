/*
 * Collects latency samples unsorted and works out percentiles and the maximum only when asked, so
 * adding stays cheap while a percentile costs a copy of the samples.
 */
#include "services/load/LatencyStats.h"

#include <algorithm>
#include <cmath>

namespace selvo::load {

void LatencyStats::add(std::int64_t micros) {
  samples_.push_back(std::max<std::int64_t>(0, micros));
}

void LatencyStats::merge(const LatencyStats& other) {
  samples_.insert(samples_.end(), other.samples_.begin(), other.samples_.end());
}

std::int64_t LatencyStats::percentile(double p) const {
  // Written as !(p > 0) so that NaN returns 0 too.
  if (samples_.empty() || !(p > 0)) return 0;
  const double clamped = std::min(p, 100.0);
  // With 10 samples, p = 95 gives ceil(9.5) = 10, which is index 9 in sorted order.
  const auto rank = static_cast<std::size_t>(std::ceil(clamped / 100.0 * samples_.size()));
  std::vector<std::int64_t> sorted = samples_;
  const auto nth = sorted.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(rank, 1) - 1);
  std::nth_element(sorted.begin(), nth, sorted.end());
  return *nth;
}

std::int64_t LatencyStats::max() const {
  return samples_.empty() ? 0 : *std::max_element(samples_.begin(), samples_.end());
}

}  // namespace selvo::load
