// Sign-ins hash their credentials off the service's loop: a burst of them is answered
// right, and a room that relays meanwhile loses nothing and keeps its order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kBurst = 50;
// Failed sign-ins from one address are limited to five a minute: stay under it, so
// every answer is the credential's own.
constexpr int kWrong = 4;
constexpr int kRoomMessages = 200;

struct Player {
  std::string account;
  std::string credential;
};

TEST(SignInBurstTest, EverySignInIsAnsweredRightWhileARoomRelaysInOrder) {
  playd_test::TemporaryFolder data;
  playd_test::PlaydProcess playd;
  ASSERT_TRUE(playd.start(data.path(), {"--registrations-per-minute", "1000"}));

  std::vector<Player> players;
  for (int i = 0; i < kBurst; ++i) {
    playd_test::TestClient client;
    ASSERT_TRUE(client.connect(playd.port()));
    const auto reply = playd_test::registerPlayer(client, "burst" + std::to_string(i));
    ASSERT_TRUE(reply && (*reply)["ok"].asBool()) << "registration " << i;
    players.push_back({(*reply)["account"].asString(), (*reply)["credential"].asString()});
  }

  playd_test::TestClient alice;
  playd_test::TestClient bob;
  ASSERT_TRUE(alice.connect(playd.port()) && bob.connect(playd.port()));
  ASSERT_TRUE(playd_test::registerPlayer(alice, "Alice"));
  ASSERT_TRUE(playd_test::registerPlayer(bob, "Bob"));
  ASSERT_TRUE(playd_test::matchInRoom(alice, bob));

  std::vector<std::unique_ptr<playd_test::TestClient>> clients;
  for (int i = 0; i < kBurst; ++i) {
    clients.push_back(std::make_unique<playd_test::TestClient>());
    ASSERT_TRUE(clients.back()->connect(playd.port()));
  }

  std::vector<Clock::time_point> sentAt(kRoomMessages);
  std::vector<Clock::time_point> arrivedAt;
  std::vector<std::string> received;
  std::thread receiver([&] {
    while (static_cast<int>(received.size()) < kRoomMessages) {
      const auto message = bob.nextEvent(10s);
      if (!message) return;
      arrivedAt.push_back(Clock::now());
      received.push_back((*message)["ev"].asString() + " " + (*message)["text"].asString());
    }
  });
  std::thread sender([&] {
    for (int i = 0; i < kRoomMessages; ++i) {
      Json::Value message;
      message["op"] = proto::op::kSend;
      message["text"] = "m" + std::to_string(i);
      sentAt[static_cast<std::size_t>(i)] = Clock::now();
      if (!alice.sendJson(message)) return;
      std::this_thread::sleep_for(2ms);
    }
  });

  // Each sign-in goes out in one write with a request that needs the session, so the
  // service has both at once and must keep the second until the first is answered.
  for (int i = 0; i < kBurst; ++i) {
    Json::Value signIn = proto::makeRequest(proto::op::kSignIn, 2);
    signIn["account"] = players[static_cast<std::size_t>(i)].account;
    signIn["credential"] =
        players[static_cast<std::size_t>(i)].credential + (i < kWrong ? "0" : "");
    EXPECT_TRUE(clients[static_cast<std::size_t>(i)]->sendRaw(
        proto::encodeFrame(signIn) +
        proto::encodeFrame(proto::makeRequest(proto::op::kSaveGet, 1))));
  }
  // The client numbers its calls from 1, so these two calls pick up the replies to the
  // pipelined save_get (id 1) and the sign-in (id 2), already on their way.
  for (int i = 0; i < kBurst; ++i) {
    SCOPED_TRACE("client " + std::to_string(i));
    playd_test::TestClient& client = *clients[static_cast<std::size_t>(i)];
    const auto afterSignIn = client.call(proto::makeRequest(proto::op::kSaveGet, 0), 10s);
    const auto signedIn = client.call(proto::makeRequest(proto::op::kSaveGet, 0), 10s);
    if (!afterSignIn || !signedIn) {
      ADD_FAILURE() << "no answer";
      continue;
    }
    if (i < kWrong) {
      EXPECT_EQ((*signedIn)["error"].asString(), proto::err::kBadCredential);
      EXPECT_EQ((*afterSignIn)["error"].asString(), proto::err::kNotSignedIn);
    } else {
      EXPECT_TRUE((*signedIn)["ok"].asBool()) << (*signedIn)["error"].asString();
      EXPECT_EQ((*signedIn)["account"].asString(), players[static_cast<std::size_t>(i)].account);
      EXPECT_TRUE((*afterSignIn)["ok"].asBool()) << (*afterSignIn)["error"].asString();
    }
  }
  sender.join();

  receiver.join();
  ASSERT_EQ(received.size(), std::size_t{kRoomMessages}) << "messages lost";
  std::vector<double> latencyMs;
  for (std::size_t i = 0; i < received.size(); ++i) {
    ASSERT_EQ(received[i], std::string(proto::ev::kMessage) + " m" + std::to_string(i));
    latencyMs.push_back(
        std::chrono::duration<double, std::milli>(arrivedAt[i] - sentAt[i]).count());
  }
  // For the record only: timing on a shared machine is not a pass mark here.
  std::sort(latencyMs.begin(), latencyMs.end());
  RecordProperty("relay_p99_us", static_cast<int>(1000 * latencyMs[latencyMs.size() * 99 / 100]));
  EXPECT_EQ(playd.stop(), 0);
}

}  // namespace
