// Several selvo-playd nodes over a real three-server NATS cluster: players on different
// nodes are matched into one room on one node, and the cluster's failures end as the
// service promises: a dead node's players start over elsewhere, a NATS server down is
// not noticed, and with NATS entirely down running rooms go on while new matches wait.
#include <gtest/gtest.h>

#include <thread>

#include "services/protocol/Messages.h"
#include "tests/services/ClusterPlayer.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
using playd_test::ClusterNode;
using playd_test::ClusterPlayer;
namespace proto = selvo::protocol;

constexpr int kMessages = 20;

class ClusterMatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    database_ = playd_test::clusterDatabase();
    ASSERT_FALSE(database_.empty()) << "PostgreSQL did not start";
    ASSERT_TRUE(nats_.start(3));
  }

  // Short windows, so that the failures' outcomes arrive within seconds.
  void startNodes(int count) {
    nodes_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      ASSERT_TRUE(nodes_[i].start(nats_, "node" + std::to_string(i), folder_.path(), database_,
                                  {"--resume-seconds", "2", "--match-seconds", "4"}))
          << "node " << i;
  }

  // Each side's reliable messages reach the other, all of them and in order.
  static void expectRelay(ClusterPlayer& a, ClusterPlayer& b) {
    std::vector<std::string> fromA;
    std::vector<std::string> fromB;
    for (int i = 0; i < kMessages; ++i) {
      fromA.push_back("a" + std::to_string(i));
      fromB.push_back("b" + std::to_string(i));
      ASSERT_TRUE(a.send(fromA.back()));
      ASSERT_TRUE(b.send(fromB.back()));
    }
    EXPECT_EQ(b.receive(kMessages), fromA);
    EXPECT_EQ(a.receive(kMessages), fromB);
  }

  // Asks for a match until the node can make one again, for at most the timeout.
  static bool matchWhenAvailable(ClusterPlayer& player, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<Json::Value> reply = player.match();
      if (!reply) return false;
      if ((*reply)["ok"].asBool()) return true;
      if ((*reply)["error"].asString() != proto::err::kClusterUnavailable) return false;
      std::this_thread::sleep_for(200ms);
    }
    return false;
  }

  playd_test::TemporaryFolder folder_;
  std::string database_;
  playd_test::NatsCluster nats_{folder_.path()};
  std::vector<ClusterNode> nodes_;
};

TEST_F(ClusterMatchTest, PlayersOnTwoNodesMeetInOneRoomOnTheFirstOnesNode) {
  startNodes(2);
  ClusterPlayer first;
  ClusterPlayer second;
  ASSERT_TRUE(first.signUp(nodes_[0].port, "First"));
  ASSERT_TRUE(second.signUp(nodes_[1].port, "Second"));
  ASSERT_TRUE(first.match().value_or(Json::Value())["ok"].asBool());
  ASSERT_TRUE(second.match().value_or(Json::Value())["ok"].asBool());

  const std::vector<Json::Value> host = first.joinRoom();
  const std::vector<Json::Value> guest = second.joinRoom();
  ASSERT_EQ(host.size(), 3u);
  ASSERT_EQ(guest.size(), 3u);
  // The room is where the longer-waiting ticket was; the other player was sent there.
  EXPECT_EQ(first.port, nodes_[0].port);
  EXPECT_EQ(second.port, nodes_[0].port);
  for (const std::vector<Json::Value>* events : {&host, &guest}) {
    const std::vector<std::string> names = {proto::ev::kSetMy, proto::ev::kSendMyData,
                                            proto::ev::kSetOpp};
    for (std::size_t i = 0; i < names.size(); ++i) {
      EXPECT_EQ((*events)[i]["ev"].asString(), names[i]);
      EXPECT_EQ((*events)[i]["seq"].asInt(), static_cast<int>(i) + 1);
    }
  }
  EXPECT_EQ(host[0]["room"], guest[0]["room"]);
  EXPECT_EQ(host[1]["id"].asString(), second.account);
  EXPECT_EQ(guest[1]["id"].asString(), first.account);
  EXPECT_NE(host[0]["parid"].asString()[0], guest[0]["parid"].asString()[0]);
  expectRelay(first, second);
}

TEST_F(ClusterMatchTest, AResumeOnTheWrongNodeIsSentToTheNodeOfItsSession) {
  startNodes(2);
  ClusterPlayer a;
  ClusterPlayer b;
  ASSERT_TRUE(a.signUp(nodes_[0].port, "Ann"));
  ASSERT_TRUE(b.signUp(nodes_[1].port, "Ben"));
  ASSERT_TRUE(matchPair(a, b));
  b.client->disconnect();
  const std::optional<Json::Value> wrong = b.resumeAt(nodes_[1].port);
  ASSERT_TRUE(wrong);
  EXPECT_EQ((*wrong)["error"].asString(), proto::err::kElsewhere);
  EXPECT_EQ((*wrong)["address"].asString(), "127.0.0.1:" + std::to_string(nodes_[0].port));
  const std::optional<Json::Value> right = b.resumeAt(nodes_[0].port);
  ASSERT_TRUE(right && (*right)["ok"].asBool());
  EXPECT_TRUE((*right)["in_room"].asBool());
  expectRelay(a, b);
  // A token no node knows is unknown everywhere.
  b.session = std::string(48, '0');
  const std::optional<Json::Value> unknown = b.resumeAt(nodes_[1].port);
  ASSERT_TRUE(unknown);
  EXPECT_EQ((*unknown)["error"].asString(), proto::err::kNoSession);
}

TEST_F(ClusterMatchTest, AnInvitationReachesAPlayerOnAnotherNodeByNameOrAccount) {
  startNodes(2);
  struct Case {
    const char* how;
    bool byName;
    bool accept;
  };
  const Case cases[] = {
      {"by name", true, true}, {"by account", false, true}, {"declined", true, false}};
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ClusterPlayer host;
    ClusterPlayer guest;
    const std::string suffix = std::to_string(++round);
    ASSERT_TRUE(host.signUp(nodes_[0].port, "Host" + suffix));
    ASSERT_TRUE(guest.signUp(nodes_[1].port, "Guest" + suffix));
    Json::Value invite = proto::makeRequest(proto::op::kInvite, 0);
    invite["to"] = c.byName ? "Guest" + suffix : guest.account;
    const std::optional<Json::Value> sent = host.client->call(invite);
    ASSERT_TRUE(sent && (*sent)["ok"].asBool());

    const std::optional<Json::Value> invited = guest.client->nextEvent(5s);
    ASSERT_TRUE(invited);
    ASSERT_EQ((*invited)["ev"].asString(), proto::ev::kInvited);
    EXPECT_EQ((*invited)["from"].asString(), host.account);
    EXPECT_FALSE((*invited)["at_signin"].asBool());
    Json::Value answer = proto::makeRequest(proto::op::kInviteAnswer, 0);
    answer["invitation"] = (*invited)["invitation"];
    answer["accept"] = c.accept;
    const std::optional<Json::Value> answered = guest.client->call(answer);
    ASSERT_TRUE(answered && (*answered)["ok"].asBool());
    if (!c.accept) {
      const std::optional<Json::Value> ended = host.client->nextEvent(5s);
      ASSERT_TRUE(ended);
      EXPECT_EQ((*ended)["ev"].asString(), proto::ev::kInviteEnded);
      EXPECT_EQ((*ended)["reason"].asString(), "declined");
      continue;
    }
    // The room is on the inviter's node, and the inviter is its first side.
    const std::vector<Json::Value> hostEvents = host.joinRoom();
    const std::vector<Json::Value> guestEvents = guest.joinRoom();
    ASSERT_EQ(hostEvents.size(), 3u);
    ASSERT_EQ(guestEvents.size(), 3u);
    EXPECT_EQ(guest.port, nodes_[0].port);
    EXPECT_EQ(hostEvents[0]["parid"].asString()[0], 'p');
    EXPECT_EQ(guestEvents[0]["parid"].asString()[0], 'q');
    expectRelay(host, guest);
  }
}

TEST_F(ClusterMatchTest, ANodeKilledMidMatchLeavesOtherNodesPlayingAndNoTicketBehind) {
  startNodes(2);
  ClusterPlayer a;
  ClusterPlayer b;
  ASSERT_TRUE(a.signUp(nodes_[0].port, "Ann"));
  ASSERT_TRUE(b.signUp(nodes_[1].port, "Ben"));
  ASSERT_TRUE(matchPair(a, b));
  ASSERT_EQ(a.port, nodes_[0].port);
  ClusterPlayer c;
  ClusterPlayer d;
  ASSERT_TRUE(c.signUp(nodes_[1].port, "Cid"));
  ASSERT_TRUE(d.signUp(nodes_[1].port, "Dot"));
  ASSERT_TRUE(matchPair(c, d));
  ASSERT_EQ(c.port, nodes_[1].port);
  // One more waits alone on the node about to die.
  ClusterPlayer lonely;
  ASSERT_TRUE(lonely.signUp(nodes_[0].port, "Lone"));
  ASSERT_TRUE(lonely.match().value_or(Json::Value())["ok"].asBool());
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(nats_.ticketKeys().size(), 1u);

  nodes_[0].kill();
  // The room's players find their node gone: resuming elsewhere fails, signing in works.
  for (ClusterPlayer* player : {&a, &b}) {
    EXPECT_TRUE(player->client->waitForClose(5s));
    const std::optional<Json::Value> resumed = player->resumeAt(nodes_[1].port);
    ASSERT_TRUE(resumed);
    EXPECT_EQ((*resumed)["error"].asString(), proto::err::kNoSession);
    EXPECT_TRUE(player->signInAgain(nodes_[1].port));
  }
  expectRelay(c, d);

  // Once the dead node has fallen silent, nobody is sent to its waiting ticket; the new
  // player's own ticket expires as on any node.
  std::this_thread::sleep_for(3500ms);
  ClusterPlayer late;
  ASSERT_TRUE(late.signUp(nodes_[1].port, "Late"));
  ASSERT_TRUE(late.match().value_or(Json::Value())["ok"].asBool());
  const std::optional<Json::Value> outcome = late.client->nextEvent(6s);
  ASSERT_TRUE(outcome);
  EXPECT_EQ((*outcome)["ev"].asString(), proto::ev::kMatchExpired);
  // Both tickets are past the match timeout: neither is left in the bucket.
  std::vector<std::string> left = nats_.ticketKeys();
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!left.empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(100ms);
    left = nats_.ticketKeys();
  }
  EXPECT_TRUE(left.empty()) << left.size() << " tickets left, the first " << left.front();
}

TEST_F(ClusterMatchTest, OneNatsServerOfThreeDownIsNotNoticed) {
  startNodes(2);
  ASSERT_TRUE(nats_.stopServer(0));
  ClusterPlayer a;
  ClusterPlayer b;
  ASSERT_TRUE(a.signUp(nodes_[0].port, "Ann"));
  ASSERT_TRUE(b.signUp(nodes_[1].port, "Ben"));
  ASSERT_TRUE(matchWhenAvailable(a, 10s));
  ASSERT_TRUE(matchWhenAvailable(b, 10s));
  const std::vector<Json::Value> first = a.joinRoom(10s);
  const std::vector<Json::Value> second = b.joinRoom(10s);
  ASSERT_EQ(first.size(), 3u);
  ASSERT_EQ(second.size(), 3u);
  expectRelay(a, b);
}

TEST_F(ClusterMatchTest, WithNatsDownRoomsGoOnAndMatchingComesBackByItself) {
  startNodes(2);
  ClusterPlayer a;
  ClusterPlayer b;
  ASSERT_TRUE(a.signUp(nodes_[0].port, "Ann"));
  ASSERT_TRUE(b.signUp(nodes_[1].port, "Ben"));
  ASSERT_TRUE(matchPair(a, b));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nats_.stopServer(i));

  expectRelay(a, b);
  ClusterPlayer c;
  ASSERT_TRUE(c.signUp(nodes_[0].port, "Cid"));
  const std::optional<Json::Value> refused = c.match();
  ASSERT_TRUE(refused);
  EXPECT_FALSE((*refused)["ok"].asBool());
  EXPECT_EQ((*refused)["error"].asString(), proto::err::kClusterUnavailable);

  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nats_.startServer(i));
  ClusterPlayer d;
  ASSERT_TRUE(d.signUp(nodes_[1].port, "Dot"));
  ASSERT_TRUE(matchWhenAvailable(c, 30s));
  ASSERT_TRUE(matchWhenAvailable(d, 10s));
  ASSERT_EQ(c.joinRoom(10s).size(), 3u);
  ASSERT_EQ(d.joinRoom(10s).size(), 3u);
  expectRelay(c, d);
}

}  // namespace
