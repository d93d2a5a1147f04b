/*
 * Appends events on a second thread while the main thread drains them, then checks that each
 * arrived once and in order.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "battle/PlayGameBridge.h"
#include "tests/battle/RecordingListener.h"

namespace {

using selvo::PlayGameBridge;

// Must stay within the queue's event limit, since the appending thread may outrun the drain and
// refused events would be lost.
constexpr int kEvents = 3000;

// The number makes each text unique; identical waiting texts would be dispatched as one.
std::string event(int i) {
  return R"({"command":"onmessage","ret_msg":")" + std::to_string(i) + R"("})";
}

TEST(PlayGameQueueThreadTest, HostThreadAppendingWhileMainThreadDrainsLosesNothing) {
  PlayGameBridge::s_kvPlayGameMessageArr.clear();
  selvo::testing::EventLog log;
  selvo::testing::RecordingListener play("play", log);
  PlayGameBridge bridge;
  bridge.addKvPlayGameListener(&play);

  std::atomic<bool> hostDone{false};
  std::thread hostThread([&hostDone] {
    for (int i = 0; i < kEvents; ++i) PlayGameBridge::s_kvPlayGameMessageArr.append(event(i));
    // Set after the last append and read before empty() in the loop, so once it is true an empty
    // queue is final.
    hostDone = true;
  });
  // Drains until the host has finished and nothing is left.
  while (!hostDone || !PlayGameBridge::s_kvPlayGameMessageArr.empty()) {
    bridge.gameMessageTimer(PlayGameBridge::kDrainInterval);
  }
  hostThread.join();

  ASSERT_EQ(log.size(), static_cast<size_t>(kEvents));
  for (int i = 0; i < kEvents; ++i) {
    ASSERT_EQ(log[i], "play:onMessage(" + std::to_string(i) + ")");
  }
}

}  // namespace
