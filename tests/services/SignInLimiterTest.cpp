/*
 * Checks SignInLimiter with hand-made time points: allowed() asks, record() counts a failure, and
 * both take the time from the caller, so no test has to wait.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "services/playd/SignInLimiter.h"

namespace {

using selvo::playd::SignInLimiter;
using namespace std::chrono_literals;

TEST(SignInLimiterTest, AKeyIsRefusedAfterTooManyFailuresUntilTheWindowPasses) {
  const SignInLimiter::Clock::time_point start{};
  SignInLimiter limiter(3, 60s);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(limiter.allowed("account a", start + 1s * i)) << "failure " << i;
    limiter.record("account a", start + 1s * i);
  }
  EXPECT_FALSE(limiter.allowed("account a", start + 10s));
  EXPECT_TRUE(limiter.allowed("account b", start + 10s)) << "other keys are not touched";
  EXPECT_FALSE(limiter.allowed("account a", start + 59s));
  // The failure from 0s is now a full window old, which is enough, although those from 1s and 2s
  // are younger.
  EXPECT_TRUE(limiter.allowed("account a", start + 60s));
}

TEST(SignInLimiterTest, ASuccessClearsTheCount) {
  const SignInLimiter::Clock::time_point start{};
  SignInLimiter limiter(2, 60s);
  limiter.record("k", start);
  limiter.clear("k");
  limiter.record("k", start + 1s);
  // One failure since the clear, under the limit of 2; without the clear there would be two.
  EXPECT_TRUE(limiter.allowed("k", start + 2s));
  limiter.record("k", start + 2s);
  EXPECT_FALSE(limiter.allowed("k", start + 3s));
}

}  // namespace
