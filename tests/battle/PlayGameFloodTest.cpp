#include <gtest/gtest.h>
#include <json/json.h>

#include <algorithm>
#include <string>

#include "battle/PlayGameBridge.h"
#include "battle/PlayerDataInfo.h"
#include "core/AppManager.h"
#include "host/callbacks/HostCallbacks.h"
#include "tests/battle/HostEvents.h"
#include "tests/support/TestApp.h"

namespace {

using selvo::AppManager;
using selvo::PlayGameBridge;
using selvo::PlayGameMessageQueue;
using selvo::TestApp;

constexpr int kFloodEvents = 100000;
constexpr int kBurst = 1000;
constexpr int kBacklogSeconds = 200;

// Each one different, so the drain's removal of repeats cannot thin the flood.
std::string peerRecord(int i) {
  return R"({"command":"onmessage","ret_msg":"{\"command\":\"sendmydata\",\"id\":\")" +
         std::to_string(i) + R"(\"}"})";
}

TEST(PlayGameFloodTest, APeerFloodingTheRoomNeitherGrowsTheQueueNorStopsTheGame) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  PlayGameMessageQueue& queue = PlayGameBridge::s_kvPlayGameMessageArr;
  queue.clear();
  const size_t droppedBefore = queue.droppedCount();
  const double secondsBefore = app.host().seconds();

  size_t largest = 0;
  for (int i = 0; i < kFloodEvents; ++i) {
    host::NativeKvPlayGameMessageEnd(peerRecord(i));
    largest = std::max(largest, queue.size());
    ASSERT_LE(queue.bytes(), PlayGameMessageQueue::kMaxBytes);
    if ((i + 1) % kBurst == 0) app.frames(1);
  }
  EXPECT_EQ(largest, PlayGameMessageQueue::kMaxEvents);
  // At most one event left the queue per frame of the flood; everything else that did
  // not fit was dropped and counted.
  const size_t dropped = queue.droppedCount() - droppedBefore;
  const size_t drainedAtMost = kFloodEvents / kBurst;
  EXPECT_GE(dropped, kFloodEvents - PlayGameMessageQueue::kMaxEvents - drainedAtMost);
  EXPECT_LE(dropped + queue.size(), static_cast<size_t>(kFloodEvents));

  // The drain goes on taking one event per step and the frames keep coming.
  const size_t queued = queue.size();
  app.advance(1.0f);
  EXPECT_GT(app.host().seconds(), secondsBefore + 1.0);
  EXPECT_LT(queue.size(), queued);
  EXPECT_NE(AppManager::sharedAppManager()->getOppPlayerData()->id, "");

  // Once the backlog is gone, events are taken and acted on again.
  // A full queue takes a little over two minutes of play to drain (at 60 frames a second
  // the 0.02 s drain fires every second frame).
  for (int second = 0; second < kBacklogSeconds && !queue.empty(); ++second) app.advance(1.0f);
  ASSERT_TRUE(queue.empty());
  Json::Value login(Json::objectValue);
  login["command"] = "googlelogin";
  login["ret_code"] = "0";
  selvo::testing::hostEvent(app, login);
  EXPECT_TRUE(AppManager::sharedAppManager()->playGame().signedIn);
}

}  // namespace
