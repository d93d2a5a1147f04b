#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace selvo::load {

// Relay latencies in microseconds, kept whole so percentiles are exact.
class LatencyStats {
 public:
  void add(std::int64_t micros);
  void merge(const LatencyStats& other);
  void clear() { samples_.clear(); }

  std::size_t count() const { return samples_.size(); }
  // The nearest-rank percentile (0 < p <= 100): the smallest sample with at least p % of
  // the samples at or below it; 0 with no samples.
  std::int64_t percentile(double p) const;
  std::int64_t max() const;

 private:
  std::vector<std::int64_t> samples_;
};

}  // namespace selvo::load
