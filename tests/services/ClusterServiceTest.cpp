// The service's side of a cluster's shared queue, with a fake queue: what goes into the
// queue, and what the service does with the matches the queue makes.
#include <gtest/gtest.h>

#include <functional>

#include "services/playd/cluster/MatchQueue.h"
#include "services/playd/cluster/TicketRecord.h"
#include "tests/services/ServiceHarness.h"

namespace {

using namespace std::chrono_literals;
using playd_test::RecordingLink;
namespace proto = selvo::protocol;

// Stands in for the shared queue by noting what the service asks of it. It makes no match of its
// own and its tick does nothing, so a pairing, claim or redirect happens only when a test reports
// one through events().
class FakeQueue final : public selvo::playd::MatchQueue {
 public:
  bool available() const override { return up; }
  void enqueue(std::int64_t ticket, const selvo::playd::Account&) override {
    enqueued.push_back(ticket);
  }
  void cancel(std::int64_t ticket) override { cancelled.push_back(ticket); }
  void tick(Clock::time_point) override {}
  std::vector<selvo::playd::Account> playersElsewhere() const override { return elsewhere; }

  bool up = true;
  std::vector<selvo::playd::Account> elsewhere;
  std::vector<std::int64_t> enqueued;
  std::vector<std::int64_t> cancelled;
};

class ClusterServiceTest : public playd_test::ServiceHarness {
 protected:
  void SetUp() override {
    ServiceHarness::SetUp();
    // The service gets a plain pointer and no ownership, so the queue has to be there for as long
    // as the service uses it.
    service_->setMatchQueue(&queue_);
  }
  // Short windows that the tests step over with the harness clock: a tick of 6 s passes the match
  // timeout of 5 s, and ticks of 1 s and 1.5 s together pass the resume window of 2 s.
  selvo::playd::ServiceSettings settings() const override {
    selvo::playd::ServiceSettings shortWindows;
    shortWindows.resumeWindow = 2s;
    shortWindows.matchTimeout = 5s;
    return shortWindows;
  }
  selvo::playd::MatchQueueEvents& events() { return service_->matchQueueEvents(); }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a refusal
  // the test runs on with ticket 0, the value a missing number reads as.
  std::int64_t ticketOf(RecordingLink& link) {
    const Json::Value reply = op(link, proto::op::kMatch);
    EXPECT_TRUE(reply["ok"].asBool()) << reply["error"].asString();
    return reply["ticket"].asInt64();
  }
  Json::Value resume(RecordingLink& link, const std::string& token) {
    Json::Value request = proto::makeRequest(proto::op::kResume, 0);
    request["session"] = token;
    return call(link, request);
  }

  FakeQueue queue_;
};

// The events each side gets when a room starts, in this order. The tests rely on the positions:
// the id in a player's second event is that of the opponent, and matches the id in the opponent's
// first.
const std::vector<std::string> kMatchStart = {proto::ev::kSetMy, proto::ev::kSendMyData,
                                              proto::ev::kSetOpp};

TEST_F(ClusterServiceTest, WithTheClusterUnreachableAMatchIsRefusedWithItsOwnError) {
  RecordingLink link;
  signIn(link, "Ann");
  queue_.up = false;
  const Json::Value refused = op(link, proto::op::kMatch);
  EXPECT_FALSE(refused["ok"].asBool());
  EXPECT_EQ(refused["error"].asString(), proto::err::kClusterUnavailable);
  // The refused request must leave nothing in the queue, or the player could be matched on a
  // ticket it was never given.
  EXPECT_TRUE(queue_.enqueued.empty());
  queue_.up = true;
  // The refusal does not last: the same link gets a ticket once the queue is back, without signing
  // in again.
  EXPECT_NE(ticketOf(link), 0);
}

TEST_F(ClusterServiceTest, EveryWayATicketEndsHereEndsItInTheSharedQueue) {
  // Each ending is paired with a label that also serves as the player's name. The expiry needs no
  // link, only a tick of 6 s, which is past the match timeout of 5 s.
  const std::vector<std::pair<const char*, std::function<void(RecordingLink&)>>> endings = {
      {"leave", [&](RecordingLink& link) { op(link, proto::op::kLeave); }},
      {"expiry", [&](RecordingLink&) { tick(6s); }},
      {"drop", [&](RecordingLink& link) { service_->linkGone(link, now_); }},
  };
  // Each player keeps its own link: the service knows links by address.
  std::vector<std::unique_ptr<RecordingLink>> links;
  for (const auto& [how, end] : endings) {
    SCOPED_TRACE(how);
    // The reference stays good while the vector grows, since the link itself is on the heap and
    // only its pointer moves.
    RecordingLink& link = *links.emplace_back(std::make_unique<RecordingLink>());
    signIn(link, how);
    const std::int64_t ticket = ticketOf(link);
    ASSERT_FALSE(queue_.enqueued.empty());
    EXPECT_EQ(queue_.enqueued.back(), ticket);
    end(link);
    // The fake keeps the cancellations of earlier rounds, so the check looks at the last entry and
    // not at the count.
    ASSERT_FALSE(queue_.cancelled.empty());
    EXPECT_EQ(queue_.cancelled.back(), ticket);
  }
}

// The node tells the others who is online here, and lists theirs beside its own; a player
// signed in on two nodes at once is listed once.
TEST_F(ClusterServiceTest, OnlinePlayersOfEveryNodeAreListedOnce) {
  RecordingLink link;
  const Json::Value ann = signIn(link, "Ann");
  const std::vector<selvo::playd::Account> here = events().playersHere();
  ASSERT_EQ(here.size(), 1u);
  EXPECT_EQ(here[0].name, "Ann");
  // The middle entry repeats the local player's id and name, as another node would report someone
  // signed in on both. It has to vanish from the list while Rex and Sue follow the local player.
  queue_.elsewhere = {{"remote-1", "Rex"}, {ann["account"].asString(), "Ann"}, {"remote-2", "Sue"}};
  std::vector<std::string> names;
  for (const selvo::playd::Account& player : service_->onlinePlayersAnywhere())
    names.push_back(player.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Rex", "Sue"}));
  // Only this node's own players take up an invitation sent to a name elsewhere.
  EXPECT_EQ(service_->onlinePlayers().size(), 1u);
}

TEST_F(ClusterServiceTest, OnlyTheQueuePairsAndTheLongerWaitingPlayerIsTheFirstSide) {
  RecordingLink first;
  RecordingLink second;
  signIn(first, "Ann");
  signIn(second, "Ben");
  const std::int64_t older = ticketOf(first);
  const std::int64_t younger = ticketOf(second);
  // Two waiting players of one node are not paired behind the queue's back.
  EXPECT_TRUE(first.events().empty());
  // The ticket passed first is the older one, and its player gets the room side marked 'p'; the
  // younger one gets 'q'.
  events().pairLocal(older, younger);
  ASSERT_EQ(first.eventNames(), kMatchStart);
  ASSERT_EQ(second.eventNames(), kMatchStart);
  EXPECT_EQ(first.events()[0]["parid"].asString()[0], 'p');
  EXPECT_EQ(second.events()[0]["parid"].asString()[0], 'q');
}

TEST_F(ClusterServiceTest, ARedirectedPlayerIsToldWhereToGoAndItsSessionHereEnds) {
  RecordingLink link;
  const Json::Value signedIn = signIn(link, "Ann");
  const std::int64_t ticket = ticketOf(link);
  events().redirect(ticket, "127.0.0.1:4000", "transfer-token");
  ASSERT_EQ(link.eventNames(), std::vector<std::string>{proto::ev::kRedirect});
  EXPECT_EQ(link.events()[0]["address"].asString(), "127.0.0.1:4000");
  EXPECT_EQ(link.events()[0]["session"].asString(), "transfer-token");
  EXPECT_TRUE(link.closed);
  RecordingLink again;
  // The old token must fail here, because the player now belongs to the other node and could
  // otherwise be present on both.
  EXPECT_EQ(resume(again, signedIn["session"].asString())["error"].asString(),
            proto::err::kNoSession);
}

TEST_F(ClusterServiceTest, ATakenTicketHoldsAPlaceThatOnlyItsTokenTakesUp) {
  RecordingLink host;
  signIn(host, "Ann");
  const std::int64_t ticket = ticketOf(host);
  const std::string token = "0123456789abcdef0123456789abcdef0123456789abcdef";
  const std::string hash = selvo::playd::transferTokenHash(token);
  // The claim seats the guest at once, by account and hash alone: the host sees the match start
  // before the guest has connected.
  events().claimed(ticket, {"a-guest", "Guest"}, hash);
  ASSERT_EQ(host.eventNames(), kMatchStart);
  EXPECT_EQ(host.events()[1]["id"].asString(), "a-guest");

  // Neither the hash that went over NATS nor a guess takes the place.
  for (const std::string& wrong : {"=" + hash, hash, token + "0", std::string()}) {
    // The wrong tokens are the hash, with and without a leading "=", the token with one character
    // too many, and an empty one. They come before the right one, so the test also shows that
    // failed tries do not use up the place.
    RecordingLink intruder;
    EXPECT_EQ(resume(intruder, wrong)["error"].asString(), proto::err::kNoSession) << wrong;
  }
  RecordingLink guest;
  const Json::Value resumed = resume(guest, token);
  ASSERT_TRUE(resumed["ok"].asBool());
  EXPECT_TRUE(resumed["in_room"].asBool());
  EXPECT_EQ(resumed["account"].asString(), "a-guest");
  ASSERT_EQ(guest.eventNames(), kMatchStart);
  // Both sides name the same host, so the guest was put in the room that the host is already in.
  EXPECT_EQ(guest.events()[1]["id"].asString(), host.events()[0]["id"].asString());

  Json::Value send = proto::makeRequest(proto::op::kSend, 0);
  send["text"] = "hello";
  EXPECT_TRUE(call(guest, send)["ok"].asBool());
  EXPECT_EQ(host.events().back()["text"].asString(), "hello");
}

TEST_F(ClusterServiceTest, ANewcomerWhoseOpponentStoppedWaitingHearsTheMatchExpired) {
  RecordingLink host;
  signIn(host, "Ann");
  const std::int64_t ticket = ticketOf(host);
  // The host leaves before the claim arrives, as can happen when two nodes act at the same moment,
  // so the claim names a ticket that has already ended.
  op(host, proto::op::kLeave);
  const std::string token = "fedcba9876543210fedcba9876543210fedcba9876543210";
  events().claimed(ticket, {"a-guest", "Guest"}, selvo::playd::transferTokenHash(token));
  RecordingLink guest;
  const Json::Value resumed = resume(guest, token);
  // The resume itself succeeds, because the token is the right one; the guest gets a session
  // without a room and learns from the event that the match is off. The host, no longer waiting,
  // hears nothing.
  ASSERT_TRUE(resumed["ok"].asBool());
  EXPECT_FALSE(resumed["in_room"].asBool());
  EXPECT_EQ(guest.eventNames(), std::vector<std::string>{proto::ev::kMatchExpired});
  EXPECT_TRUE(host.events().empty());
}

TEST_F(ClusterServiceTest, APlaceNobodyTakesUpEndsTheRoomWhenTheResumeWindowPasses) {
  RecordingLink host;
  signIn(host, "Ann");
  events().claimed(ticketOf(host), {"a-guest", "Guest"}, selvo::playd::transferTokenHash("t"));
  ASSERT_EQ(host.eventNames(), kMatchStart);
  // After 1 s the place is still held and the host has only the three start events. The second
  // tick brings the total to 2.5 s, past the window of 2 s, and the host is told that the opponent
  // is out.
  tick(1s);
  EXPECT_EQ(host.eventNames().size(), 3u);
  tick(1500ms);
  EXPECT_EQ(host.eventNames().back(), proto::ev::kOppOut);
}

}  // namespace
