// What only the PostgreSQL store has to get right: its connection string, and a database
// that goes away and comes back while the service runs.
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "services/playd/store/PgConnectionString.h"
#include "services/playd/store/PgStore.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/PostgresProcess.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using playd_test::PostgresProcess;
using selvo::playd::PgStore;
using selvo::playd::SaveOutcome;
using Clock = std::chrono::steady_clock;

// The value libpq reads back for a keyword of a connection string.
std::string parsedValue(const std::string& conninfo, const std::string& keyword) {
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), nullptr);
  std::string value;
  for (PQconninfoOption* option = options; option && option->keyword; ++option)
    if (keyword == option->keyword && option->val) value = option->val;
  PQconninfoFree(options);
  return value;
}

TEST(PgTargetTest, ConnectionStringsGetTimeoutsAndAreShownWithoutTheirPassword) {
  struct Case {
    const char* name;
    std::string text;
    std::string description;
    std::string password;
    std::string connectTimeout;
  };
  const std::vector<Case> cases = {
      {"a URI", "postgresql://playd:s3cret@db.example:6543/selvo",
       "host=db.example port=6543 dbname=selvo", "s3cret", "2"},
      {"key=value with odd characters", "host=10.0.0.5 dbname=selvo password='it\\'s \\\\ a pass'",
       "host=10.0.0.5 port=(default) dbname=selvo", "it's \\ a pass", "2"},
      {"its own timeout", "host=db dbname=x connect_timeout=9", "host=db port=(default) dbname=x",
       "", "9"},
      {"a socket and defaults", "postgres://",
       "host=(local socket) port=(default) dbname=(default)", "", "2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto target = selvo::playd::parsePgTarget(c.text);
    ASSERT_TRUE(target.has_value());
    EXPECT_EQ(target->description, c.description);
    EXPECT_EQ(parsedValue(target->conninfo, "password"), c.password);
    EXPECT_EQ(parsedValue(target->conninfo, "connect_timeout"), c.connectTimeout);
    EXPECT_FALSE(parsedValue(target->conninfo, "tcp_user_timeout").empty());
    if (!c.password.empty()) {
      EXPECT_EQ(target->description.find(c.password), std::string::npos);
    }
  }
  EXPECT_FALSE(selvo::playd::parsePgTarget("host='unterminated").has_value());
  EXPECT_FALSE(selvo::playd::parsePgTarget("nonsense_keyword=1").has_value());
  EXPECT_FALSE(selvo::playd::parsePgTarget("postgresql://[::1").has_value());
}

TEST(PgStoreTest, ADatabaseThatCannotBeReachedIsRefusedQuickly) {
  const auto started = Clock::now();
  // Port 1 on loopback: nothing listens, the connection is refused at once.
  EXPECT_EQ(PgStore::open("host=127.0.0.1 port=1 dbname=x user=playd"), nullptr);
  EXPECT_EQ(PgStore::open("host='unterminated"), nullptr);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(3));
}

class PgClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cluster_ = PostgresProcess::shared();
    ASSERT_NE(cluster_, nullptr) << "PostgreSQL did not start";
    database_ = cluster_->createDatabase();
    ASSERT_FALSE(database_.empty()) << cluster_->serverLog();
  }
  void TearDown() override {
    // Whatever happened, the next test finds the cluster up.
    if (cluster_ != nullptr) {
      EXPECT_TRUE(cluster_->start());
    }
  }
  std::string conninfo() const { return cluster_->connectionString(database_); }

  PostgresProcess* cluster_ = nullptr;
  std::string database_;
};

TEST_F(PgClusterTest, TextWithANulIsRefusedRatherThanCutShort) {
  const auto store = PgStore::open(conninfo());
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->registerAccount(std::string("Al\0ice", 6)).has_value());
  const auto alice = store->registerAccount("Alice");
  ASSERT_TRUE(alice.has_value());
  EXPECT_FALSE(store->advanceAchievement(alice->account.id, std::string("a\0b", 3), 1, true));
  EXPECT_FALSE(store->findAccount(alice->account.id + std::string("\0x", 2)).has_value());
}

TEST_F(PgClusterTest, ARestartedDatabaseFailsCallsCleanlyKeepsAcknowledgedSavesAndIsUsedAgain) {
  const auto store = PgStore::open(conninfo());
  ASSERT_NE(store, nullptr);
  const auto alice = store->registerAccount("Alice");
  ASSERT_TRUE(alice.has_value());
  const std::string id = alice->account.id;
  ASSERT_EQ(store->putSave(id, 0, "acknowledged").outcome, SaveOutcome::Written);

  // A crash: nothing is shut down in order, so the save must come back from the log.
  ASSERT_TRUE(cluster_->stop(PostgresProcess::StopMode::Immediate));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    const auto started = Clock::now();
    EXPECT_EQ(store->putSave(id, 1, "lost").outcome, SaveOutcome::Failed);
    EXPECT_FALSE(store->getSave(id).has_value());
    EXPECT_FALSE(store->verifyCredential(id, alice->credential).has_value());
    EXPECT_FALSE(store->submitScore(1, id, 5, 1));
    EXPECT_FALSE(store->findSession("token", 0).has_value());
    EXPECT_LT(Clock::now() - started, std::chrono::seconds(3)) << "a call waited too long";
  }

  ASSERT_TRUE(cluster_->start()) << cluster_->serverLog();
  std::optional<selvo::playd::CloudSave> save;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (!(save = store->getSave(id)) && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(save.has_value()) << "the store did not reconnect";
  EXPECT_EQ(save->version, 1);
  EXPECT_EQ(save->value, "acknowledged");
  EXPECT_EQ(store->putSave(id, 1, "after").outcome, SaveOutcome::Written);

  // A restart while the store sits idle: its first call finds the old connection dead,
  // and succeeds on a new one without the caller seeing a failure.
  ASSERT_TRUE(cluster_->stop());
  ASSERT_TRUE(cluster_->start());
  EXPECT_EQ(store->getSave(id).value_or(selvo::playd::CloudSave{}).value, "after");
}

std::string fileText(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

TEST_F(PgClusterTest, ThePlayServiceRunsOnPostgresAndRidesOutARestart) {
  playd_test::TemporaryFolder folder;
  playd_test::PlaydProcess server;
  const std::string password = "pw-never-logged";
  ASSERT_TRUE(server.start(folder.path(), {"--db", conninfo() + " password=" + password}));
  playd_test::TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  const auto registered = playd_test::registerPlayer(client, "Alice");
  ASSERT_TRUE(registered && (*registered)["ok"].asBool());
  Json::Value put = proto::makeRequest(proto::op::kSavePut, 0);
  put["version"] = 0;
  put["value"] = "{\"m_win\":1}";
  ASSERT_TRUE((*client.call(put))["ok"].asBool());

  ASSERT_TRUE(cluster_->stop());
  put["version"] = 1;
  put["value"] = "{\"m_win\":2}";
  const auto refused = client.call(put);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ((*refused)["error"].asString(), proto::err::kStore);

  ASSERT_TRUE(cluster_->start());
  std::optional<Json::Value> reply;
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reply = client.call(put);
  } while (reply && !(*reply)["ok"].asBool() && Clock::now() < deadline);
  ASSERT_TRUE(reply && (*reply)["ok"].asBool()) << "the service did not recover";
  EXPECT_EQ(server.stop(), 0);

  const auto store = PgStore::open(conninfo());
  ASSERT_NE(store, nullptr);
  const auto save = store->getSave((*registered)["account"].asString());
  ASSERT_TRUE(save.has_value());
  EXPECT_EQ(save->value, "{\"m_win\":2}");
  const std::string log = fileText(folder.path() + "/playd.log");
  EXPECT_NE(log.find("dbname=" + database_), std::string::npos) << log;
  EXPECT_EQ(log.find(password), std::string::npos) << log;
}

}  // namespace
