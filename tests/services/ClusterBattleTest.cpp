// Two headless games on two nodes of a cluster, matched by the shared queue or by an
// invitation: one game is sent to the other's node, and the battle is played there to a
// decided result that the shared PostgreSQL store's board of battle wins records, beside
// both players' cloud saves.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <pqxx/pqxx>

#include "services/protocol/Messages.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace {

using namespace std::chrono_literals;

constexpr int kBattleWinsBoard = 2;
#ifdef SELVO_SIM
constexpr const char* kSim = SELVO_SIM;
#else
constexpr const char* kSim = nullptr;
#endif

Json::Value battleWins(unsigned short port) {
  playd_test::TestClient client;
  if (!client.connect(port) || !playd_test::registerPlayer(client, "Reader")) return {};
  Json::Value request = selvo::protocol::makeRequest(selvo::protocol::op::kBoardGet, 0);
  request["board"] = kBattleWinsBoard;
  const std::optional<Json::Value> reply = client.call(request);
  return reply ? (*reply)["top"] : Json::Value();
}

struct StoredRecords {
  int battleWins = -1;
  std::vector<std::string> savers;
};

// Straight from the database, not through a node: what the cluster really stored.
StoredRecords storedRecords(const std::string& database) {
  StoredRecords records;
  try {
    pqxx::connection connection(database);
    pqxx::read_transaction tx(connection);
    records.battleWins =
        tx.exec_params1("SELECT count(*) FROM board_scores WHERE board = $1", kBattleWinsBoard)[0]
            .as<int>();
    for (const pqxx::row& row :
         tx.exec("SELECT a.name FROM saves s JOIN accounts a ON a.id = s.account"
                 " WHERE length(s.value) > 0 ORDER BY a.name"))
      records.savers.push_back(row[0].as<std::string>());
  } catch (const std::exception&) {
    records.battleWins = -1;
  }
  return records;
}

class ClusterBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (kSim == nullptr) GTEST_SKIP() << "built without the headless host";
    database_ = playd_test::clusterDatabase();
    ASSERT_FALSE(database_.empty()) << "PostgreSQL did not start";
    ASSERT_TRUE(nats_.start(3));
    for (std::size_t i = 0; i < nodes_.size(); ++i)
      ASSERT_TRUE(nodes_[i].start(nats_, "node" + std::to_string(i), folder_.path(), database_));
  }

  // The first game plays on the first node, the second on the second; the battle is
  // played on the node named.
  void play(const std::vector<std::string>& firstArgs, const std::vector<std::string>& secondArgs,
            std::size_t roomNode) {
    const std::vector<std::string> names = {"Ada", "Bo"};
    std::vector<playd_test::ToolProcess> sims(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string home = folder_.path() + "/" + names[i];
      ASSERT_EQ(::mkdir(home.c_str(), 0700), 0);
      // Each knows both nodes, its own first; the first player's list starts with an
      // address where nothing answers, as if that node were down.
      const std::string own = "127.0.0.1:" + std::to_string(nodes_[i].port);
      const std::string other = "127.0.0.1:" + std::to_string(nodes_[1 - i].port);
      const std::string dead =
          i == 0 ? "127.0.0.1:" + std::to_string(playd_test::freeLoopbackPort()) + "," : "";
      std::vector<std::string> args = {
          "--play", "battle",   "--bot",      "--service", dead + own + "," + other,
          "--name", names[i],   "--pace",     "8",         "--seconds",
          "400",    "--report", "--data-dir", home};
      const std::vector<std::string>& extra = i == 0 ? firstArgs : secondArgs;
      args.insert(args.end(), extra.begin(), extra.end());
      ASSERT_TRUE(sims[i].start(kSim, args, home + ".log"));
      if (i == 0) {
        ASSERT_TRUE(playd_test::logHolds(nodes_[0].log, "session start", 1, 10s));
      }
    }
    int wins = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      std::string output;
      // 400 simulated seconds at 8 per wall second, and some to spare.
      EXPECT_EQ(sims[i].waitForExit(60s, output), 0);
      Json::Value report;
      ASSERT_TRUE(Json::Reader().parse(output, report)) << output;
      const std::string outcome = report["game"]["outcome"].asString();
      EXPECT_TRUE(outcome == "won" || outcome == "lost") << outcome;
      wins += outcome == "won" ? 1 : 0;
    }
    EXPECT_GE(wins, 1);
    EXPECT_TRUE(playd_test::logHolds(nodes_[roomNode].log, "match room=", 1, 1s));
    EXPECT_TRUE(playd_test::logHolds(nodes_[1 - roomNode].log, "session moved", 1, 1s));
    // Both nodes read the one store.
    const Json::Value board = battleWins(nodes_[1 - roomNode].port);
    ASSERT_TRUE(board.isArray());
    EXPECT_EQ(static_cast<int>(board.size()), wins);
    const StoredRecords stored = storedRecords(database_);
    EXPECT_EQ(stored.battleWins, wins);
    EXPECT_EQ(stored.savers, names);
  }

  playd_test::TemporaryFolder folder_;
  std::string database_;
  playd_test::NatsCluster nats_{folder_.path()};
  std::vector<playd_test::ClusterNode> nodes_{2};
};

// The first game waited longer: the room is on its node.
TEST_F(ClusterBattleTest, AQuickMatchAcrossNodesIsPlayedToTheEnd) { play({}, {}, 0); }

// The inviter's node holds the room.
TEST_F(ClusterBattleTest, AnInvitationAcrossNodesIsPlayedToTheEnd) {
  play({"--accept-invites"}, {"--invite", "Ada"}, 1);
}

}  // namespace
