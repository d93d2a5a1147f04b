#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

namespace selvo::playd {

// Counts failed sign-ins per key (an account id or a peer address) and refuses a key
// that failed too often within the window, until the window has passed.
class SignInLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  SignInLimiter(int maxFailures, Clock::duration window)
      : maxFailures_(maxFailures), window_(window) {}

  bool allowed(const std::string& key, Clock::time_point now);
  void recordFailure(const std::string& key, Clock::time_point now);
  void recordSuccess(const std::string& key) { entries_.erase(key); }

 private:
  struct Entry {
    int failures = 0;
    Clock::time_point firstFailure;
  };
  void forgetOld(Clock::time_point now);

  int maxFailures_;
  Clock::duration window_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace selvo::playd
