#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/playd/OutgoingQueue.h"

namespace {

using selvo::playd::OutgoingQueue;
using Push = OutgoingQueue::Push;

TEST(OutgoingQueueTest, UnreliableFramesGiveWayToABacklogAndReliableOnesOverflow) {
  struct Step {
    const char* name;
    std::size_t size;
    bool reliable;
    Push expected;
    std::size_t bytesAfter;
  };
  // Drop unreliable frames while more than 10 bytes wait; never hold more than 30 reliably.
  const std::vector<Step> steps = {
      {"unreliable into an empty queue", 8, false, Push::Queued, 8},
      {"unreliable at 8 bytes waiting", 8, false, Push::Queued, 16},
      {"unreliable over the threshold", 1, false, Push::Dropped, 16},
      {"reliable over the threshold", 10, true, Push::Queued, 26},
      {"reliable up to the limit", 4, true, Push::Queued, 30},
      {"reliable past the limit", 1, true, Push::Overflow, 30},
  };
  OutgoingQueue queue(10, 30);
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(queue.push(std::string(step.size, 'x'), step.reliable), step.expected);
    EXPECT_EQ(queue.bytes(), step.bytesAfter);
  }
}

TEST(OutgoingQueueTest, WaitingFramesLeaveTogetherInOrderAndLaterOnesWaitForTheNextWrite) {
  OutgoingQueue queue(100, 100);
  for (const char* frame : {"a", "bb", "ccc"}) queue.push(frame, true);
  EXPECT_EQ(queue.takeWaiting(), "abbccc");
  EXPECT_FALSE(queue.hasWaiting());
  queue.push("dd", false);
  EXPECT_EQ(queue.bytes(), 8u) << "the frames being written still count as backlog";
  queue.written();
  EXPECT_EQ(queue.bytes(), 2u);
  EXPECT_EQ(queue.takeWaiting(), "dd");
  queue.written();
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.bytes(), 0u);
}

TEST(OutgoingQueueTest, FramesBeingWrittenHoldUnreliableOnesBack) {
  OutgoingQueue queue(10, 100);
  queue.push(std::string(11, 'x'), true);
  queue.takeWaiting();
  EXPECT_EQ(queue.push("late", false), Push::Dropped);
  queue.written();
  EXPECT_EQ(queue.push("late", false), Push::Queued);
}

}  // namespace
