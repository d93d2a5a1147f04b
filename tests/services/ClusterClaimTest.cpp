// The owner's answer to a take of its ticket over a real NATS server: a taker hears
// "ready" only when the owner holds a place for exactly that taker's player, so a player
// is never sent to a room that does not wait for it.
#include <gtest/gtest.h>
#include <json/value.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <optional>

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

 private:
  std::mutex mutex_;
  std::deque<std::function<void()>> work_;
};

struct Claimed {
  std::int64_t ticket;
  std::string accountId;
  std::string tokenHash;
};

class RecordingEvents final : public playd::MatchQueueEvents {
 public:
  void pairLocal(std::int64_t, std::int64_t) override {}
  void redirect(std::int64_t, const std::string&, const std::string&) override {}
  void claimed(std::int64_t ticket, const playd::Account& claimant,
               const std::string& tokenHash) override {
    claims.push_back({ticket, claimant.id, tokenHash});
  }
  std::vector<playd::Account> playersHere() const override { return {}; }

  std::vector<Claimed> claims;
};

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
    playd::NatsSettings settings;
    std::string error;
    if (!playd::readNatsCredentials(nats_.credentialsFile(), settings, error)) return nullptr;
    std::string urls = nats_.urls();
    for (std::size_t comma; (comma = urls.find(',')) != std::string::npos;) {
      settings.servers.push_back(urls.substr(0, comma));
      urls.erase(0, comma + 1);
    }
    settings.servers.push_back(urls);
    settings.name = name;
    return playd::NatsConnection::open(settings, std::move(poster), error);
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

}  // namespace
