/*
 * Checks the proxy's faults from outside, by what clients connected through it receive and when.
 * Each test begins with startAll, which hands the faults to the proxy as command line options;
 * those that need a room then call matchBoth, whose own traffic passes through the same faults.
 * Once it returns, the match events have been taken from both clients, so the next event is
 * expected to be a room message.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"
#include "tests/services/ToolProcess.h"

namespace playd_test {
namespace {

namespace op = selvo::protocol::op;
namespace ev = selvo::protocol::ev;
using Clock = std::chrono::steady_clock;

// The real service, and the real proxy in front of it with the faults given; two players
// signed in through the proxy and matched into one room.
class FaultProxyTest : public ::testing::Test {
 protected:
  // The service has to start first, because its port goes into the proxy's --target. The proxy
  // listens on port 0, so the system picks a free port, and startListening returns it, or 0 on
  // failure.
  void startAll(const std::vector<std::string>& faults) {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(playd_.start(folder_.path()));
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--target",
                                     "127.0.0.1:" + std::to_string(playd_.port())};
    args.insert(args.end(), faults.begin(), faults.end());
    proxyPort_ = startListening(proxy_, SELVO_FAULTPROXY, args, folder_.path() + "/proxy.log");
    ASSERT_NE(proxyPort_, 0);
  }

  void matchBoth() {
    for (TestClient* client : {&a_, &b_}) {
      ASSERT_TRUE(client->connect(proxyPort_));
      const auto reply = registerPlayer(*client, client == &a_ ? "ann" : "bob");
      ASSERT_TRUE(reply.has_value());
      (client == &a_ ? sessionA_ : sessionB_) = (*reply)["session"].asString();
    }
    // Each call waits for the reply to the request, not for an opponent. The events are read in a
    // separate loop below, since the first player cannot be paired before the second has asked.
    for (TestClient* client : {&a_, &b_}) {
      const auto reply = client->call(selvo::protocol::makeRequest(op::kMatch, 0), 10s);
      ASSERT_TRUE(reply.has_value());
      ASSERT_TRUE((*reply)["ok"].asBool());
    }
    for (TestClient* client : {&a_, &b_}) {
      for (const char* name : {ev::kSetMy, ev::kSendMyData, ev::kSetOpp}) {
        const auto event = client->nextEvent(10s);
        ASSERT_TRUE(event.has_value()) << name;
        ASSERT_EQ((*event)["ev"].asString(), name);
      }
    }
  }

  // A room message without an id, so no reply crosses the proxy for it.
  bool send(TestClient& client, const std::string& text, bool reliable) {
    Json::Value request(Json::objectValue);
    request["op"] = op::kSend;
    request["text"] = text;
    // Written even when true. The proxy drops only frames where this is a JSON false.
    request["reliable"] = reliable;
    return client.sendJson(request);
  }

  // Collects message texts until no event has come for `quiet`. The wait starts anew after each
  // event, so `quiet` must be longer than any gap the faults can cause, or the list ends early.
  std::vector<std::string> textsReceived(TestClient& client, std::chrono::milliseconds quiet) {
    std::vector<std::string> texts;
    while (const auto event = client.nextEvent(quiet))
      if ((*event)["ev"].asString() == ev::kMessage) texts.push_back((*event)["text"].asString());
    return texts;
  }

  // Members are destroyed in reverse order: the clients go first, then the proxy, then the
  // service, and last the folder they write to.
  TemporaryFolder folder_;
  PlaydProcess playd_;
  ToolProcess proxy_;
  unsigned short proxyPort_ = 0;
  TestClient a_;
  TestClient b_;
  std::string sessionA_;
  std::string sessionB_;
};

TEST_F(FaultProxyTest, DelaysEachDirection) {
  startAll({"--up-delay-ms", "200", "--down-delay-ms", "100"});
  // A fatal assertion inside matchBoth leaves only that function; this wrapper makes the test stop
  // as well.
  ASSERT_NO_FATAL_FAILURE(matchBoth());
  // Taken before the send, so both delays, 200 ms up and 100 ms down, fall within the measured
  // time.
  const auto sent = Clock::now();
  ASSERT_TRUE(send(a_, "hello", true));
  const auto event = b_.nextEvent(5s);
  ASSERT_TRUE(event.has_value());
  EXPECT_EQ((*event)["text"].asString(), "hello");
  // Up through A's link, down through B's.
  EXPECT_GE(Clock::now() - sent, 300ms);
}

TEST_F(FaultProxyTest, LosesOnlyUnreliableMessagesInOrder) {
  startAll({"--loss", "0.5", "--jitter-ms", "20", "--delay-ms", "10", "--seed", "5"});
  ASSERT_NO_FATAL_FAILURE(matchBoth());
  constexpr int kEach = 100;
  // The two kinds alternate, so reliable messages pass through the same jitter with losses between
  // them and still have to keep their order.
  for (int i = 0; i < kEach; ++i) {
    ASSERT_TRUE(send(a_, "u" + std::to_string(i), false));
    ASSERT_TRUE(send(a_, "r" + std::to_string(i), true));
  }
  // The silence of 1500 ms is far longer than the 10 ms delay and 20 ms jitter of each direction,
  // so what has not come by then is taken as lost.
  const std::vector<std::string> texts = textsReceived(b_, 1500ms);
  std::vector<std::string> reliable;
  int unreliable = 0;
  for (const std::string& text : texts) {
    if (text[0] == 'r')
      reliable.push_back(text);
    else
      ++unreliable;
  }
  ASSERT_EQ(reliable.size(), static_cast<std::size_t>(kEach));
  for (int i = 0; i < kEach; ++i) EXPECT_EQ(reliable[i], "r" + std::to_string(i));
  // Lost up (A's link) or down (B's), each at one half: about three quarters gone.
  EXPECT_GT(unreliable, 5);
  // Of 100 sent, 100 × 0.5 × 0.5 = 25 are expected to arrive; both bounds are far from that.
  EXPECT_LT(unreliable, 50);
}

TEST_F(FaultProxyTest, CutClosesBothSidesAndTheSessionResumes) {
  // Signing in, matching and the first message all have to fit into these 1500 ms.
  startAll({"--cut-after-ms", "1500"});
  ASSERT_NO_FATAL_FAILURE(matchBoth());
  ASSERT_TRUE(send(a_, "before", true));
  const auto before = b_.nextEvent(5s);
  ASSERT_TRUE(before.has_value());
  EXPECT_EQ((*before)["text"].asString(), "before");
  EXPECT_TRUE(a_.waitForClose(5s));
  EXPECT_TRUE(b_.waitForClose(5s));
  // A new connection is a new link, with its own time to the cut: the session resumes in
  // its room through it.
  TestClient again;
  ASSERT_TRUE(again.connect(proxyPort_));
  Json::Value resume = selvo::protocol::makeRequest(op::kResume, 0);
  resume["session"] = sessionA_;
  const auto reply = again.call(resume);
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE((*reply)["ok"].asBool()) << (*reply)["error"].asString();
  EXPECT_TRUE((*reply)["in_room"].asBool());
}

TEST_F(FaultProxyTest, StallHoldsThenDeliversEverything) {
  startAll({"--stall-at-ms", "0", "--stall-ms", "1500"});
  const auto connected = Clock::now();
  ASSERT_TRUE(a_.connect(proxyPort_));
  const auto reply = registerPlayer(a_, "dee");
  ASSERT_TRUE(reply.has_value());
  EXPECT_TRUE((*reply)["ok"].asBool());
  // The stall begins at once, so the reply to the registration is held too. The bound leaves 100
  // ms of slack under the 1500 ms stall.
  EXPECT_GE(Clock::now() - connected, 1400ms);
}

}  // namespace
}  // namespace playd_test
