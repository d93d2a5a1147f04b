#pragma once

#include <chrono>
#include <string>
#include <unordered_map>

namespace selvo::playd {

// Counts attempts per key (an account id or a peer address) and refuses a key that
// reached the limit within the window, until the window has passed. The service keeps
// one for failed sign-ins and one for registrations.
class SignInLimiter {
 public:
  using Clock = std::chrono::steady_clock;

  SignInLimiter(int maxAttempts, Clock::duration window)
      : maxAttempts_(maxAttempts), window_(window) {}

  bool allowed(const std::string& key, Clock::time_point now);
  void record(const std::string& key, Clock::time_point now);
  void clear(const std::string& key) { entries_.erase(key); }

 private:
  struct Entry {
    int attempts = 0;
    Clock::time_point firstAttempt;
  };
  void forgetOld(Clock::time_point now);

  int maxAttempts_;
  Clock::duration window_;
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace selvo::playd
