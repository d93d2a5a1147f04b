#include <gtest/gtest.h>

#include <cstdint>

#include "apps/desktop/FramePacer.h"

namespace selvo {
namespace {

constexpr uint64_t kMillis = 1'000'000;

// A clock the test moves: the frame's own work, then the wait the pacer asks for.
struct FakeClock {
  uint64_t now = 5 * kMillis;
  FramePacer::Clock clock() {
    return [this] { return now; };
  }
};

// Frames whose work takes 1 to 15 ms, waited for as asked: after a simulated minute the
// count is 60 a second to the frame, whatever the work's pattern.
TEST(FramePacerTest, HoldsSixtyFramesASecondWithoutDrift) {
  for (uint64_t workPattern : {1u, 7u, 13u}) {
    FakeClock time;
    FramePacer pacer(time.clock());
    const uint64_t start = time.now;
    int frames = 0;
    while (time.now - start < 60'000 * kMillis) {
      time.now += (1 + (frames * workPattern) % 15) * kMillis;
      time.now += pacer.waitBeforeNextFrame();
      ++frames;
    }
    EXPECT_NEAR(frames, 3600, 1) << "work pattern " << workPattern;
  }
}

TEST(FramePacerTest, AStallRestartsTheScheduleInsteadOfRushing) {
  FakeClock time;
  FramePacer pacer(time.clock());
  for (int i = 0; i < 10; ++i) time.now += pacer.waitBeforeNextFrame();
  time.now += 500 * kMillis;
  EXPECT_EQ(pacer.waitBeforeNextFrame(), 0u);
  // The frame after the stall waits a whole period again, not zero to make up for it.
  time.now += 2 * kMillis;
  const uint64_t wait = pacer.waitBeforeNextFrame();
  EXPECT_GT(wait, 14 * kMillis);
  EXPECT_LE(wait, 17 * kMillis);
}

TEST(FramePacerTest, ASlightlyLateFrameIsMadeUpByTheNext) {
  FakeClock time;
  FramePacer pacer(time.clock());
  time.now += 20 * kMillis;
  EXPECT_EQ(pacer.waitBeforeNextFrame(), 0u);
  time.now += 5 * kMillis;
  // Due at 33.3 ms after the start; 25 ms have passed.
  EXPECT_EQ(pacer.waitBeforeNextFrame(), 33'333'333u - 25 * kMillis);
}

}  // namespace
}  // namespace selvo
