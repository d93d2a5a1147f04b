#include "services/playd/SignInLimiter.h"

namespace selvo::playd {

namespace {
// Past this many keys the old ones are swept on the next attempt, so a flood of made-up
// account ids cannot grow the table without bound.
constexpr std::size_t kSweepAbove = 4096;
}  // namespace

bool SignInLimiter::allowed(const std::string& key, Clock::time_point now) {
  const auto found = entries_.find(key);
  if (found == entries_.end()) return true;
  if (now - found->second.firstAttempt >= window_) {
    entries_.erase(found);
    return true;
  }
  return found->second.attempts < maxAttempts_;
}

void SignInLimiter::record(const std::string& key, Clock::time_point now) {
  if (entries_.size() > kSweepAbove) forgetOld(now);
  Entry& entry = entries_[key];
  if (entry.attempts == 0 || now - entry.firstAttempt >= window_) {
    entry.attempts = 0;
    entry.firstAttempt = now;
  }
  ++entry.attempts;
}

void SignInLimiter::forgetOld(Clock::time_point now) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (now - it->second.firstAttempt >= window_)
      it = entries_.erase(it);
    else
      ++it;
  }
}

}  // namespace selvo::playd
