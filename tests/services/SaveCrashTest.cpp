// The real service killed with SIGKILL in the middle of a burst of cloud saves, then
// restarted on the same data folder: the save it holds must be the last one it
// acknowledged, or the one that was in flight when it died, never older and never a mix.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace playd_test {
namespace {

namespace proto = selvo::protocol;

constexpr int kSampleKills = 10;
constexpr int kLongKills = 100;
// The moment of the kill, after the burst starts; a save takes a few milliseconds.
constexpr int kLatestKillMs = 150;
// Large enough that a write spans several database pages.
constexpr std::size_t kSaveBytes = 4000;

struct StoredSave {
  std::int64_t version = 0;
  std::string value;
  bool operator==(const StoredSave& other) const {
    return version == other.version && value == other.value;
  }
};

std::ostream& operator<<(std::ostream& out, const StoredSave& save) {
  return out << "version " << save.version << " value " << save.value.substr(0, 24);
}

std::uint32_t seedForRun() {
  if (const char* given = std::getenv("SELVO_SEED"))
    return static_cast<std::uint32_t>(std::atol(given));
  return std::random_device()();
}

// The service on one data folder, started again after each kill; the player's account
// survives the kills through its credential.
class SaveCrashRun {
 public:
  explicit SaveCrashRun(std::uint32_t seed) : random_(seed) {}

  void killDuringBursts(int kills) {
    ASSERT_FALSE(folder_.path().empty());
    for (int round = 0; round < kills; ++round) {
      SCOPED_TRACE("round " + std::to_string(round));
      ASSERT_NO_FATAL_FAILURE(startAndCheck());
      ASSERT_NO_FATAL_FAILURE(burstUntilKilled(round));
    }
    ASSERT_NO_FATAL_FAILURE(startAndCheck());
    EXPECT_EQ(playd_.stop(), 0);
    std::cout << kills << " kills, " << acknowledged_ << " saves acknowledged, " << unansweredKept_
              << " unanswered saves found kept\n";
    EXPECT_GT(acknowledged_, kills);
  }

 private:
  // Starts the service and checks what it kept against what the client knows.
  void startAndCheck() {
    ASSERT_TRUE(playd_.start(folder_.path())) << "selvo-playd did not start";
    client_ = std::make_unique<TestClient>();
    ASSERT_TRUE(client_->connect(playd_.port()));
    ASSERT_NO_FATAL_FAILURE(signIn());
    const auto read = client_->call(proto::makeRequest(proto::op::kSaveGet, 0));
    ASSERT_TRUE(read && (*read)["ok"].asBool());
    const StoredSave stored{(*read)["version"].asInt64(), (*read)["value"].asString()};
    const bool inFlightKept = inFlight_ && stored == *inFlight_;
    EXPECT_TRUE(stored == lastAcknowledged_ || inFlightKept)
        << "kept " << stored << "; acknowledged " << lastAcknowledged_;
    if (inFlightKept) ++unansweredKept_;
    lastAcknowledged_ = stored;
    inFlight_.reset();
  }

  void signIn() {
    if (account_.empty()) {
      const auto reply = registerPlayer(*client_, "saver");
      ASSERT_TRUE(reply && (*reply)["ok"].asBool());
      account_ = (*reply)["account"].asString();
      credential_ = (*reply)["credential"].asString();
      return;
    }
    Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
    request["account"] = account_;
    request["credential"] = credential_;
    const auto reply = client_->call(request);
    ASSERT_TRUE(reply && (*reply)["ok"].asBool());
  }

  // Saves one value after another, each on the version the last reply gave, until the
  // service dies under it.
  void burstUntilKilled(int round) {
    const pid_t pid = playd_.pid();
    const int delayMs = std::uniform_int_distribution<int>(0, kLatestKillMs)(random_);
    std::thread killer([pid, delayMs] {
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
      ::kill(pid, SIGKILL);
    });
    for (int i = 0;; ++i) {
      const std::string tag = "r" + std::to_string(round) + "-" + std::to_string(i) + "-";
      const StoredSave next{
          lastAcknowledged_.version + 1,
          tag + std::string(kSaveBytes - tag.size(), static_cast<char>('a' + i % 26))};
      Json::Value put = proto::makeRequest(proto::op::kSavePut, 0);
      put["version"] = Json::Int64{lastAcknowledged_.version};
      put["value"] = next.value;
      inFlight_ = next;
      const auto reply = client_->call(put, 2s);
      if (!reply) break;
      ASSERT_TRUE((*reply)["ok"].asBool()) << (*reply)["error"].asString();
      ASSERT_EQ((*reply)["version"].asInt64(), next.version);
      lastAcknowledged_ = next;
      inFlight_.reset();
      ++acknowledged_;
    }
    killer.join();
    client_.reset();
    playd_.kill();
  }

  std::mt19937 random_;
  TemporaryFolder folder_;
  PlaydProcess playd_;
  std::unique_ptr<TestClient> client_;
  std::string account_;
  std::string credential_;
  StoredSave lastAcknowledged_;
  std::optional<StoredSave> inFlight_;
  int acknowledged_ = 0;
  int unansweredKept_ = 0;
};

void runKills(int kills) {
  const std::uint32_t seed = seedForRun();
  std::cout << "seed " << seed << " (SELVO_SEED=" << seed << " repeats this run)\n";
  ::testing::Test::RecordProperty("seed", std::to_string(seed));
  SaveCrashRun(seed).killDuringBursts(kills);
}

TEST(SaveCrashTest, KilledDuringSavesKeepsTheLastAcknowledgedOne) { runKills(kSampleKills); }

TEST(SaveCrashLongTest, AHundredKillsDuringSaves) {
  if (std::getenv("SELVO_LONG_TESTS") == nullptr) GTEST_SKIP() << "set SELVO_LONG_TESTS=1";
  runKills(kLongKills);
}

}  // namespace
}  // namespace playd_test
