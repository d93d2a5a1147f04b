/*
 * Checks the queue's two limits, the number of events and their total bytes. An append that would
 * pass either one returns false, leaves the contents alone and raises droppedCount; removing texts
 * frees room again.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/PlayGameMessageQueue.h"

namespace {

using selvo::PlayGameMessageQueue;

TEST(PlayGameMessageQueueTest, RefusesWhatWouldPassTheCountBound) {
  PlayGameMessageQueue queue;
  // The texts are all different, so removeAll("0") below frees exactly one place.
  for (size_t i = 0; i < PlayGameMessageQueue::kMaxEvents; ++i)
    ASSERT_TRUE(queue.append(std::to_string(i)));
  EXPECT_FALSE(queue.append("one more"));
  EXPECT_EQ(queue.size(), PlayGameMessageQueue::kMaxEvents);
  EXPECT_EQ(queue.droppedCount(), 1u);

  // Draining makes room again.
  EXPECT_EQ(queue.removeAll("0"), 1u);
  EXPECT_TRUE(queue.append("fits now"));
  EXPECT_EQ(queue.droppedCount(), 1u);
}

TEST(PlayGameMessageQueueTest, RefusesWhatWouldPassTheByteBound) {
  PlayGameMessageQueue queue;
  const std::string quarter(PlayGameMessageQueue::kMaxBytes / 4, 'x');
  for (char tail : {'a', 'b', 'c'}) ASSERT_TRUE(queue.append(quarter + tail));
  // Three texts of a quarter plus one byte are in. The limit is inclusive: a text of left + 1
  // bytes is refused, while one of exactly left bytes fills the queue.
  const size_t left = PlayGameMessageQueue::kMaxBytes - queue.bytes();
  EXPECT_FALSE(queue.append(std::string(left + 1, 'y')));
  EXPECT_TRUE(queue.append(std::string(left, 'z')));
  EXPECT_EQ(queue.bytes(), PlayGameMessageQueue::kMaxBytes);
  EXPECT_FALSE(queue.append("!"));
  EXPECT_EQ(queue.droppedCount(), 2u);

  EXPECT_EQ(queue.removeAll(quarter + 'a'), 1u);
  // The removed text was the quarter plus its one-character tail, hence the extra 1.
  EXPECT_EQ(queue.bytes(), PlayGameMessageQueue::kMaxBytes - quarter.size() - 1);
  queue.clear();
  EXPECT_EQ(queue.bytes(), 0u);
  EXPECT_EQ(queue.droppedCount(), 2u) << "clearing keeps the count";
}

TEST(PlayGameMessageQueueTest, ATextLargerThanTheWholeBoundIsRefused) {
  PlayGameMessageQueue queue;
  EXPECT_FALSE(queue.append(std::string(PlayGameMessageQueue::kMaxBytes + 1, 'x')));
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.bytes(), 0u);
}

}  // namespace
