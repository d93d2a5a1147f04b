// Which connections the real service keeps: one that never signs in is closed at the
// sign-in deadline, one address cannot hold more than its share of connections that have
// not signed in, and past the total cap new connections are closed at once. Players that
// are signed in are never touched by any of it.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/playd/Options.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydOptionsParse.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace playd_test {
namespace {

namespace proto = selvo::protocol;

using selvo::protocol::err::kSignInTimeout;
using selvo::protocol::err::kTooManyConnections;

// The "error" of the error event the service sent before it closed the connection; empty
// if it closed without one, nullopt if it did not close within the wait.
std::optional<std::string> errorThenClose(TestClient& client) {
  std::string error;
  while (const auto event = client.nextEvent(5s))
    if ((*event)["ev"].asString() == proto::ev::kError) error = (*event)["error"].asString();
  if (!client.waitForClose(5s)) return std::nullopt;
  return error;
}

// A request that only a signed-in connection gets a good answer to.
bool stillServed(TestClient& client) {
  Json::Value request(Json::objectValue);
  request["op"] = proto::op::kLeave;
  const auto reply = client.call(request);
  return reply && (*reply)["ok"].asBool();
}

class AdmissionTest : public ::testing::Test {
 protected:
  void start(const std::vector<std::string>& args) {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(playd_.start(folder_.path(), args)) << "selvo-playd did not start";
  }
  void TearDown() override { EXPECT_EQ(playd_.stop(), 0); }

  std::unique_ptr<TestClient> signedIn(const std::string& name) {
    auto client = std::make_unique<TestClient>();
    if (!client->connect(playd_.port())) return nullptr;
    const auto reply = registerPlayer(*client, name);
    if (!reply || !(*reply)["ok"].asBool()) return nullptr;
    return client;
  }

  TemporaryFolder folder_;
  PlaydProcess playd_;
};

TEST_F(AdmissionTest, ConnectionsWithoutASessionAreClosedAtTheSignInDeadline) {
  ASSERT_NO_FATAL_FAILURE(start({"--sign-in-seconds", "1"}));
  const auto player = signedIn("patient");
  ASSERT_TRUE(player);

  // A header that promises more than ever comes, and a sign-in that failed.
  const std::string halfFrame = std::string("\0\0\0\x64", 4) + "{\"op\":\"sig";
  Json::Value wrongCredential = proto::makeRequest(proto::op::kSignIn, 0);
  wrongCredential["account"] = "nobody";
  wrongCredential["credential"] = "guess";
  enum class Idle { Silent, HalfFrame, FailedSignIn };
  const std::vector<std::pair<Idle, const char*>> kinds = {
      {Idle::Silent, "silent"}, {Idle::HalfFrame, "half frame"}, {Idle::FailedSignIn, "failed"}};
  std::vector<std::unique_ptr<TestClient>> idle;
  for (const auto& [kind, label] : kinds) {
    idle.push_back(std::make_unique<TestClient>());
    ASSERT_TRUE(idle.back()->connect(playd_.port())) << label;
    if (kind == Idle::HalfFrame) {
      ASSERT_TRUE(idle.back()->sendRaw(halfFrame));
    }
    if (kind == Idle::FailedSignIn) {
      const auto reply = idle.back()->call(wrongCredential);
      ASSERT_TRUE(reply) << label;
      EXPECT_EQ((*reply)["error"].asString(), proto::err::kBadCredential);
    }
  }
  for (std::size_t i = 0; i < kinds.size(); ++i)
    EXPECT_EQ(errorThenClose(*idle[i]), std::string(kSignInTimeout)) << kinds[i].second;
  EXPECT_TRUE(stillServed(*player));
}

TEST_F(AdmissionTest, OneAddressHoldsOnlySoManyConnectionsThatHaveNotSignedIn) {
  constexpr int kCap = 4;
  ASSERT_NO_FATAL_FAILURE(start({"--unsigned-per-address", std::to_string(kCap)}));
  // Signed-in players from the same address do not count against the cap.
  std::vector<std::unique_ptr<TestClient>> players;
  for (int i = 0; i < kCap + 2; ++i) {
    players.push_back(signedIn("early-" + std::to_string(i)));
    ASSERT_TRUE(players.back()) << i;
  }
  std::vector<std::unique_ptr<TestClient>> waiting;
  for (int i = 0; i < kCap; ++i) {
    waiting.push_back(std::make_unique<TestClient>());
    ASSERT_TRUE(waiting.back()->connect(playd_.port()));
  }
  TestClient refused;
  ASSERT_TRUE(refused.connect(playd_.port()));
  EXPECT_EQ(errorThenClose(refused), std::string(kTooManyConnections));
  for (const auto& player : players) EXPECT_TRUE(stillServed(*player));

  // One of the waiting ones signs in: its place is free for a newcomer.
  const auto reply = registerPlayer(*waiting.front(), "late-0");
  ASSERT_TRUE(reply && (*reply)["ok"].asBool());
  const auto newcomer = signedIn("late-1");
  EXPECT_TRUE(newcomer);
  EXPECT_TRUE(stillServed(*waiting.front()));
}

TEST_F(AdmissionTest, PastTheTotalCapNewConnectionsAreClosedAndTheServiceGoesOn) {
  ASSERT_NO_FATAL_FAILURE(start({"--max-connections", "2"}));
  const auto first = signedIn("first");
  const auto second = signedIn("second");
  ASSERT_TRUE(first && second);
  TestClient third;
  ASSERT_TRUE(third.connect(playd_.port()));
  EXPECT_EQ(errorThenClose(third), std::string());
  EXPECT_TRUE(stillServed(*first));
  EXPECT_TRUE(stillServed(*second));
  ASSERT_TRUE(matchInRoom(*first, *second));
}

TEST(AdmissionOptionsTest, TheLimitsAreReadAndOutOfRangeValuesRefused) {
  const struct {
    std::vector<std::string> args;
    bool accepted;
  } cases[] = {
      {{"--sign-in-seconds", "3", "--unsigned-per-address", "8", "--max-connections", "100"}, true},
      {{"--sign-in-seconds", "0"}, false},
      {{"--sign-in-seconds", "3601"}, false},
      {{"--unsigned-per-address", "0"}, false},
      {{"--unsigned-per-address", "-1"}, false},
      {{"--max-connections", "0"}, false},
      {{"--max-connections", "1000001"}, false},
      {{"--max-connections", "12x"}, false},
  };
  for (const auto& testCase : cases) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--data", "d"};
    args.insert(args.end(), testCase.args.begin(), testCase.args.end());
    selvo::playd::Options options;
    EXPECT_EQ(playd_test::parsePlaydOptions(args, options), testCase.accepted)
        << testCase.args.front() << " " << testCase.args[1];
    if (testCase.accepted) {
      EXPECT_EQ(options.signInDeadline, std::chrono::seconds(3));
      EXPECT_EQ(options.unsignedPerAddress, 8);
      EXPECT_EQ(options.maxConnections, 100);
    }
  }
}

}  // namespace
}  // namespace playd_test
