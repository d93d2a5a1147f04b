// The owner's answer to a take of its ticket over a real NATS server: a taker hears
// "ready" only when the owner holds a place for exactly that taker's player, so a player
// is never sent to a room that does not wait for it. And the taker's side: it sends its
// player over only on the owner's "ready", asks again when the first notice goes
// unanswered, and keeps its player when the owner refuses or stays silent.
#include <gtest/gtest.h>
#include <json/value.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "services/playd/cluster/NatsConnection.h"
#include "services/playd/cluster/NatsCredentials.h"
#include "services/playd/cluster/NatsMatchQueue.h"
#include "services/playd/cluster/TicketRecord.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
namespace playd = selvo::playd;
namespace proto = selvo::protocol;

constexpr const char* kBucket = "selvo_playd_tickets";
constexpr std::int64_t kTtlMs = 30000;

// The service's loop, run by the test's thread.
class Loop {
 public:
  void post(std::function<void()> work) {
    const std::lock_guard<std::mutex> lock(mutex_);
    work_.push_back(std::move(work));
  }
  // Runs posted work and ticks the queue until the condition holds or the time is up.
  bool runUntil(playd::NatsMatchQueue& queue, const std::function<bool()>& done,
                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    auto nextTick = std::chrono::steady_clock::now();
    while (!done()) {
      const auto now = std::chrono::steady_clock::now();
      if (now > deadline) return false;
      if (now >= nextTick) {
        queue.tick(now);
        nextTick = now + 50ms;
      }
      std::deque<std::function<void()>> batch;
      {
        const std::lock_guard<std::mutex> lock(mutex_);
        batch.swap(work_);
      }
      for (auto& work : batch) work();
      if (batch.empty()) std::this_thread::sleep_for(5ms);
    }
    return true;
  }
  // Forgets what was posted and not yet run: what it refers to is gone.
  void drop() {
    const std::lock_guard<std::mutex> lock(mutex_);
    work_.clear();
  }

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

struct Claimed {
  std::int64_t ticket;
  std::string accountId;
  std::string tokenHash;
};

struct Redirected {
  std::int64_t ticket;
  std::string address;
  std::string token;
};

class RecordingEvents final : public playd::MatchQueueEvents {
 public:
  void pairLocal(std::int64_t first, std::int64_t second) override {
    pairs.emplace_back(first, second);
  }
  void redirect(std::int64_t ticket, const std::string& address,
                const std::string& token) override {
    redirects.push_back({ticket, address, token});
  }
  void claimed(std::int64_t ticket, const playd::Account& claimant,
               const std::string& tokenHash) override {
    claims.push_back({ticket, claimant.id, tokenHash});
  }
  std::vector<playd::Account> playersHere() const override { return {}; }
  std::size_t roomsHere() const override { return rooms; }

  std::size_t rooms = 0;

  std::vector<Claimed> claims;
  std::vector<Redirected> redirects;
  std::vector<std::pair<std::int64_t, std::int64_t>> pairs;
};

// A client of the test's NATS server, as a node connects.
std::unique_ptr<playd::NatsConnection> connectTo(playd_test::NatsCluster& nats,
                                                 const std::string& name,
                                                 playd::NatsConnection::Poster poster) {
  playd::NatsSettings settings;
  std::string error;
  if (!playd::readNatsCredentials(nats.credentialsFile(), settings, error)) return nullptr;
  std::string urls = nats.urls();
  for (std::size_t comma; (comma = urls.find(',')) != std::string::npos;) {
    settings.servers.push_back(urls.substr(0, comma));
    urls.erase(0, comma + 1);
  }
  settings.servers.push_back(urls);
  settings.name = name;
  return playd::NatsConnection::open(settings, std::move(poster), error);
}

playd::TicketClaim claimOf(const std::string& node, const std::string& accountId,
                           const std::string& token) {
  return {node, {accountId, "Player " + accountId}, playd::transferTokenHash(token)};
}

class ClusterClaimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(nats_.start(1));
    owner_ = connect("owner", [this](std::function<void()> work) { loop_.post(std::move(work)); });
    // The taker's messages are handled where they arrive: it only listens for tickets.
    taker_ = connect("taker", [](std::function<void()> work) { work(); });
    ASSERT_TRUE(owner_ && taker_);
    ASSERT_TRUE(taker_->subscribe(
        "selvo.playd.tickets", [this](const std::string& data, const std::string&) {
          Json::Value message;
          if (!proto::parseJsonObject(data, message) || !message["open"].isObject()) return;
          const auto ticket = playd::decodeOpenTicket(proto::compactJson(message["open"]));
          const std::lock_guard<std::mutex> lock(mutex_);
          if (ticket) announced_ = *ticket;
        }));
    queue_ = std::make_unique<playd::NatsMatchQueue>(
        *owner_, playd::ClusterSettings{"owner", "127.0.0.1:1", 30s}, events_);
    ASSERT_TRUE(queue_->start());
  }

  std::unique_ptr<playd::NatsConnection> connect(const std::string& name,
                                                 playd::NatsConnection::Poster poster) {
    return connectTo(nats_, name, std::move(poster));
  }

  std::optional<playd::OpenTicket> announced() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return announced_;
  }

  // Runs the taker's side off the loop, as a node's job thread does, while the loop runs.
  template <typename Result>
  std::optional<Result> whileLooping(std::function<Result()> work) {
    std::future<Result> result = std::async(std::launch::async, std::move(work));
    if (!loop_.runUntil(
            *queue_, [&result] { return result.wait_for(0ms) == std::future_status::ready; }, 10s))
      return std::nullopt;
    return result.get();
  }

  // The take's notice to the owner, as a taker sends it; whether the owner answers ready.
  std::optional<bool> notify(const std::string& key, const playd::TicketClaim& claim) {
    Json::Value notice(Json::objectValue);
    notice["key"] = key;
    notice["claim"] = playd::encodeClaim(claim);
    const std::string text = proto::compactJson(notice);
    playd::NatsConnection& taker = *taker_;
    return whileLooping<bool>([&taker, text] {
      const std::optional<std::string> answer =
          taker.request("selvo.playd.claims.owner", text, 2000);
      Json::Value reply;
      return answer && proto::parseJsonObject(*answer, reply) &&
             proto::boolField(reply, "ok").value_or(false);
    });
  }

  // Writes the claim over the ticket at the revision it was announced with.
  std::optional<bool> take(const playd::OpenTicket& ticket, const playd::TicketClaim& claim) {
    const std::string value = playd::encodeClaim(claim);
    playd::NatsConnection& taker = *taker_;
    return whileLooping<bool>([&taker, ticket, value] {
      kvStore* bucket = taker.bucket(kBucket, kTtlMs);
      std::uint64_t revision = 0;
      return bucket != nullptr &&
             kvStore_Update(&revision, bucket, ticket.key.c_str(), value.data(),
                            static_cast<int>(value.size()), ticket.revision) == NATS_OK;
    });
  }

  playd_test::TemporaryFolder folder_;
  playd_test::NatsCluster nats_{folder_.path()};
  Loop loop_;
  RecordingEvents events_;
  std::unique_ptr<playd::NatsConnection> owner_;
  std::unique_ptr<playd::NatsConnection> taker_;
  std::unique_ptr<playd::NatsMatchQueue> queue_;
  std::mutex mutex_;
  std::optional<playd::OpenTicket> announced_;
};

TEST_F(ClusterClaimTest, OnlyTheClaimantWhosePlaceIsHeldHearsReady) {
  queue_->enqueue(7, {"host", "Host"});
  ASSERT_TRUE(loop_.runUntil(
      *queue_, [this] { return announced().has_value(); }, 10s))
      << "the owner's ticket was never announced";
  const playd::OpenTicket ticket = *announced();

  const playd::TicketClaim first = claimOf("taker", "guest", "token-of-guest");
  ASSERT_EQ(take(ticket, first), std::optional<bool>(true));
  EXPECT_EQ(notify(ticket.key, first), std::optional<bool>(true));
  ASSERT_EQ(events_.claims.size(), 1u);
  EXPECT_EQ(events_.claims[0].ticket, 7);
  EXPECT_EQ(events_.claims[0].accountId, "guest");
  EXPECT_EQ(events_.claims[0].tokenHash, first.tokenHash);

  // Notices for the ticket now handled: a second taker racing for it must keep its player.
  struct Case {
    const char* what;
    std::string key;
    playd::TicketClaim claim;
    bool ready;
  };
  const std::vector<Case> cases = {
      {"the claimant asks again", ticket.key, first, true},
      {"another player of the same node", ticket.key, claimOf("taker", "other", "t2"), false},
      {"another node", ticket.key, claimOf("rival", "guest", "token-of-guest"), false},
      {"the same player with another token", ticket.key, claimOf("taker", "guest", "t3"), false},
      {"a ticket the owner never had", ticket.key + "x", first, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(notify(c.key, c.claim), std::optional<bool>(c.ready)) << c.what;
  EXPECT_EQ(events_.claims.size(), 1u) << "a place was held twice";
}

TEST_F(ClusterClaimTest, AClaimFromANodeWithFarFewerRoomsIsTurnedDownOnceThenTaken) {
  events_.rooms = 40;
  queue_->enqueue(7, {"host", "Host"});
  ASSERT_TRUE(loop_.runUntil(
      *queue_, [this] { return announced().has_value(); }, 10s));
  const playd::OpenTicket ticket = *announced();
  // The taker's node says it has no rooms.
  taker_->publish("selvo.playd.presence", playd::encodePresence({"taker", "127.0.0.1:9", {}, 0}));
  loop_.runUntil(
      *queue_, [] { return false; }, 300ms);

  const playd::TicketClaim claim = claimOf("taker", "guest", "token-of-guest");
  ASSERT_EQ(take(ticket, claim), std::optional<bool>(true));
  EXPECT_EQ(notify(ticket.key, claim), std::optional<bool>(false));
  EXPECT_TRUE(events_.claims.empty()) << "a place was held although the claim was turned down";
  // The owner's player waits on with a new ticket, and its next claim is taken.
  ASSERT_TRUE(loop_.runUntil(
      *queue_, [this, &ticket] { return announced() && announced()->key != ticket.key; }, 10s));
  const playd::OpenTicket again = *announced();
  EXPECT_EQ(again.account.id, "host");
  ASSERT_EQ(take(again, claim), std::optional<bool>(true));
  EXPECT_EQ(notify(again.key, claim), std::optional<bool>(true));
  ASSERT_EQ(events_.claims.size(), 1u);
  EXPECT_EQ(events_.claims[0].ticket, 7);
}

// The test plays the owner of a ticket; the queue under test, on a node of its own for
// each case (a case's late announcements must not count in the next), takes it.
class ClusterTakerTest : public ::testing::Test {
 protected:
  enum class Owner { AnswersReady, AnswersReadyTheSecondTime, Refuses, StaysSilent };

  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(nats_.start(1));
    owner_ = connect("owner", [](std::function<void()> work) { work(); });
    ASSERT_TRUE(owner_);
    ASSERT_TRUE(owner_->subscribe(
        "selvo.playd.tickets", [this](const std::string& data, const std::string&) {
          Json::Value message;
          if (!proto::parseJsonObject(data, message) || !message["open"].isObject()) return;
          const auto ticket = playd::decodeOpenTicket(proto::compactJson(message["open"]));
          const std::lock_guard<std::mutex> lock(mutex_);
          if (ticket && ticket->node == takerNode_) takerTicket_ = true;
        }));
  }

  std::unique_ptr<playd::NatsConnection> connect(const std::string& name,
                                                 playd::NatsConnection::Poster poster) {
    return connectTo(nats_, name, std::move(poster));
  }

  // A ticket of node NODE in the bucket, and the announcement that shows it; the owner
  // answers the notices for it as told.
  bool offer(const std::string& node, Owner behaviour) {
    const bool subscribed =
        owner_->subscribe("selvo.playd.claims." + node,
                          [this, behaviour](const std::string& data, const std::string& reply) {
                            int heard = 0;
                            {
                              const std::lock_guard<std::mutex> lock(mutex_);
                              // The test's own probe, sent without a reply subject.
                              if (reply.empty()) {
                                subscribed_ = true;
                                return;
                              }
                              heard = ++notices_;
                            }
                            Json::Value notice;
                            if (!proto::parseJsonObject(data, notice)) return;
                            if (behaviour == Owner::StaysSilent ||
                                (behaviour == Owner::AnswersReadyTheSecondTime && heard == 1))
                              return;
                            Json::Value answer(Json::objectValue);
                            answer["key"] = notice["key"];
                            answer["ok"] = behaviour != Owner::Refuses;
                            owner_->publish(reply, proto::compactJson(answer));
                          });
    if (!subscribed) return false;
    // Once the server has passed on a message sent after the subscription, it holds the
    // subscription: the taker's first notice cannot overtake it.
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      subscribed_ = false;
    }
    owner_->publish("selvo.playd.claims." + node, "{}");
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (!ownerSubscribed()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    ticket_ = playd::OpenTicket{};
    ticket_.key = node + ".test.1";
    ticket_.node = node;
    ticket_.address = "127.0.0.1:2";
    ticket_.account = {"host", "Host"};
    ticket_.since = since_;
    ticket_.expires = INT64_MAX / 2;
    kvStore* bucket = owner_->bucket(kBucket, kTtlMs);
    const std::string value = playd::encodeOpenTicket(ticket_);
    if (bucket == nullptr ||
        kvStore_Create(&ticket_.revision, bucket, ticket_.key.c_str(), value.data(),
                       static_cast<int>(value.size())) != NATS_OK)
      return false;
    Json::Value open;
    if (!proto::parseJsonObject(playd::encodeOpenTicket(ticket_), open)) return false;
    Json::Value message(Json::objectValue);
    message["open"] = open;
    message["node"] = node;
    message["rooms"] = Json::UInt64{ownerRooms_};
    announcement_ = proto::compactJson(message);
    return true;
  }

  // Runs the taker's loop, keeping the owner alive and, until it is taken, its ticket in
  // view.
  bool runUntil(playd::NatsMatchQueue& queue, const std::function<bool()>& done,
                std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      owner_->publish("selvo.playd.presence",
                      playd::encodePresence(
                          {ticket_.node, ticket_.address, {{"owner", "Owner"}}, ownerRooms_}));
      if (notices() == 0) owner_->publish("selvo.playd.tickets", announcement_);
      if (loop_.runUntil(queue, done, 200ms)) return true;
    }
    return false;
  }

  // A fresh taker on a new node: its own connection and queue, the counters reset.
  struct Taker {
    std::unique_ptr<playd::NatsConnection> connection;
    std::unique_ptr<playd::NatsMatchQueue> queue;
  };
  Taker startTaker(RecordingEvents& events) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      notices_ = 0;
      takerTicket_ = false;
      takerNode_ = "taker" + std::to_string(++takers_);
    }
    Taker taker;
    taker.connection =
        connect(takerNode_, [this](std::function<void()> work) { loop_.post(std::move(work)); });
    if (!taker.connection) return taker;
    taker.queue = std::make_unique<playd::NatsMatchQueue>(
        *taker.connection, playd::ClusterSettings{takerNode_, "127.0.0.1:3", 30s}, events);
    if (!taker.queue->start()) taker.queue.reset();
    return taker;
  }
  void stopTaker(Taker& taker) {
    taker.queue.reset();
    taker.connection.reset();
    // A message the client was handing over as the connection closed may still reach the
    // loop: let it arrive, then forget it, since what it refers to is gone.
    std::this_thread::sleep_for(100ms);
    loop_.drop();
  }

  int notices() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return notices_;
  }
  bool ownerSubscribed() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return subscribed_;
  }
  bool takerTicket() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return takerTicket_;
  }

  playd_test::TemporaryFolder folder_;
  playd_test::NatsCluster nats_{folder_.path()};
  std::unique_ptr<playd::NatsConnection> owner_;
  playd::OpenTicket ticket_;
  std::string announcement_;
  std::mutex mutex_;
  int notices_ = 0;
  bool takerTicket_ = false;
  std::string takerNode_;
  int takers_ = 0;
  bool subscribed_ = false;
  // The owner's ticket's wait, and the rooms its node announces.
  std::int64_t since_ = 1;
  std::size_t ownerRooms_ = 0;
  Loop loop_;
};

TEST_F(ClusterTakerTest, ThePlayerGoesOverOnlyOnTheOwnersReady) {
  struct Case {
    const char* what;
    Owner owner;
    bool redirected;
    int notices;
  };
  const std::vector<Case> cases = {
      {"the owner answers ready", Owner::AnswersReady, true, 1},
      {"the first notice is lost", Owner::AnswersReadyTheSecondTime, true, 2},
      {"the owner holds no place", Owner::Refuses, false, 1},
      {"the owner never answers", Owner::StaysSilent, false, 2},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(offer("owner" + std::to_string(++round), c.owner));
    RecordingEvents events;
    Taker taker = startTaker(events);
    ASSERT_TRUE(taker.queue);
    playd::NatsMatchQueue& queue = *taker.queue;
    // The player comes once the queue can match and has heard of the owner's ticket: one
    // sooner would first wait with a ticket of its own.
    ASSERT_TRUE(runUntil(
        queue, [&queue] { return queue.available() && !queue.playersElsewhere().empty(); }, 20s))
        << "the queue never became ready or never heard of the owner";
    runUntil(
        queue, [] { return false; }, 400ms);
    queue.enqueue(9, {"guest", "Guest"});
    ASSERT_TRUE(runUntil(
        queue, [this] { return notices() >= 1; }, 10s))
        << "the ticket was never taken";
    if (c.redirected) {
      ASSERT_TRUE(runUntil(
          queue, [&events] { return !events.redirects.empty(); }, 10s));
      EXPECT_EQ(events.redirects[0].ticket, 9);
      EXPECT_EQ(events.redirects[0].address, ticket_.address);
      EXPECT_FALSE(events.redirects[0].token.empty());
    } else {
      // Past the taker's wait its player is back in the queue, with a ticket of its own.
      EXPECT_TRUE(runUntil(
          queue, [this] { return takerTicket(); }, 10s));
      EXPECT_TRUE(events.redirects.empty());
    }
    EXPECT_EQ(notices(), c.notices);
    stopTaker(taker);
  }
}

TEST_F(ClusterTakerTest, ANodeWithMoreRoomsSendsItsPlayersToANodeWithFewer) {
  struct Case {
    const char* what;
    std::size_t roomsHere;
    std::size_t roomsThere;
    bool toThere;
  };
  const std::vector<Case> cases = {
      {"as many rooms: the two players here meet here", 40, 40, false},
      {"a few fewer there: still here", 40, 34, false},
      {"clearly fewer there: the room goes there", 40, 10, true},
      {"no rooms anywhere: here", 0, 0, false},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingEvents events;
    events.rooms = c.roomsHere;
    Taker taker = startTaker(events);
    ASSERT_TRUE(taker.queue);
    playd::NatsMatchQueue& queue = *taker.queue;
    ASSERT_TRUE(loop_.runUntil(
        queue, [&queue] { return queue.available(); }, 20s))
        << "the queue never became ready";
    // A player here waits first, with a ticket of its own.
    queue.enqueue(8, {"first", "First"});
    ASSERT_TRUE(loop_.runUntil(
        queue, [this] { return takerTicket(); }, 10s));
    // Then the other node's ticket (younger, so nobody takes back a ticket for it) and a
    // second player here.
    since_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count() +
             1000;
    ownerRooms_ = c.roomsThere;
    ASSERT_TRUE(offer("busy" + std::to_string(++round), Owner::AnswersReady));
    // Until the queue has heard of the other node, then a little longer for its ticket,
    // announced with it.
    ASSERT_TRUE(runUntil(
        queue, [&queue] { return !queue.playersElsewhere().empty(); }, 10s));
    runUntil(
        queue, [] { return false; }, 400ms);
    queue.enqueue(9, {"second", "Second"});
    ASSERT_TRUE(runUntil(
        queue, [&events] { return !events.pairs.empty() || !events.redirects.empty(); }, 10s));
    if (c.toThere) {
      ASSERT_EQ(events.redirects.size(), 1u);
      EXPECT_EQ(events.redirects[0].ticket, 9);
      EXPECT_TRUE(events.pairs.empty());
    } else {
      ASSERT_EQ(events.pairs.size(), 1u);
      EXPECT_EQ(events.pairs[0], std::make_pair(std::int64_t{8}, std::int64_t{9}));
      EXPECT_TRUE(events.redirects.empty());
    }
    stopTaker(taker);
  }
}

}  // namespace
