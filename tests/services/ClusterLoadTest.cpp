// selvo-playload spread over the nodes of a cluster: its players sign in on the nodes in
// turn, follow the redirects to their rooms' nodes, and the match times of the rooms
// made across nodes are its own figures.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "services/load/LoadOptions.h"
#include "services/load/MatchTimes.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
using selvo::load::MatchRecord;

std::map<std::string, double> figuresOf(const std::string& output) {
  std::map<std::string, double> figures;
  std::istringstream lines(output);
  std::string name;
  double value = 0;
  while (lines >> name >> value) figures[name] = value;
  return figures;
}

TEST(ClusterLoadTest, MatchTimesCountOnlyRoomsMadeAcrossNodes) {
  const std::vector<MatchRecord> records = {
      // Port 7000's room r1: signed in on nodes 0 and 1, asked at 100 and 300, started at
      // 1300 and 1500: 1200 µs from the later request to the later start.
      {0, 7000, "r1", 100, 1300},
      {1, 7000, "r1", 300, 1500},
      // Room r1 of another node is another room: both of node 2, not across nodes.
      {2, 7001, "r1", 0, 50000},
      {2, 7001, "r1", 0, 50000},
      // One side only: its partner never saw the room start.
      {0, 7001, "r2", 0, 90000},
      {1, 7002, "r5", 1000, 4000},
      {2, 7002, "r5", 2000, 3000},
  };
  const selvo::load::LatencyStats times = selvo::load::crossNodeMatchTimes(records);
  ASSERT_EQ(times.count(), 2u);
  EXPECT_EQ(times.percentile(50), 1200);
  EXPECT_EQ(times.max(), 2000);
}

TEST(ClusterLoadTest, TakesEveryNodeOfTheService) {
  struct Case {
    std::vector<std::string> args;
    std::vector<unsigned short> ports;
    bool good;
  };
  const std::vector<Case> cases = {
      {{"--service", "127.0.0.1:7000,127.0.0.1:7001,localhost:7002"}, {7000, 7001, 7002}, true},
      {{"--service", "127.0.0.1:7000", "--service", "127.0.0.1:7001"}, {7000, 7001}, true},
      {{"--service", "127.0.0.1:7000,10.0.0.2:7001"}, {}, false},
      {{"--service", "127.0.0.1:7000,"}, {}, false},
      {{"--service", "127.0.0.1:7000", "--service-pid", "12,x"}, {}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"selvo-playload", "--rooms", "1", "--seconds", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    selvo::load::LoadOptions options;
    std::string error;
    EXPECT_EQ(
        selvo::load::parseLoadOptions(static_cast<int>(argv.size()), argv.data(), options, error),
        c.good)
        << c.args[1];
    if (c.good) {
      EXPECT_EQ(options.ports, c.ports);
    }
  }
}

// Ten rooms over three nodes for three seconds: every room forms, most across nodes, and
// nothing is lost on the way.
TEST(ClusterLoadTest, TenRoomsOverThreeNodes) {
  playd_test::TemporaryFolder folder;
  const std::string database = playd_test::clusterDatabase();
  ASSERT_FALSE(database.empty()) << "PostgreSQL did not start";
  playd_test::NatsCluster nats(folder.path());
  ASSERT_TRUE(nats.start(3));
  std::vector<playd_test::ClusterNode> nodes(3);
  std::string service;
  std::string pids;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    // Every load player registers from this one address.
    ASSERT_TRUE(nodes[i].launch(nats, "node" + std::to_string(i), folder.path(), database,
                                {"--registrations-per-minute", "1000000"}));
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    ASSERT_TRUE(nodes[i].ready()) << "node " << i;
    service += (i ? "," : "") + std::string("127.0.0.1:") + std::to_string(nodes[i].port);
    pids += (i ? "," : "") + std::to_string(nodes[i].process->pid());
  }
  constexpr int kRooms = 10;
  constexpr int kSeconds = 3;
  playd_test::ToolProcess load;
  ASSERT_TRUE(load.start(SELVO_PLAYLOAD,
                         {"--service", service, "--rooms", std::to_string(kRooms), "--seconds",
                          std::to_string(kSeconds), "--ramp", "1", "--service-pid", pids},
                         folder.path() + "/load.log"));
  std::string output;
  EXPECT_EQ(load.waitForExit(60s, output), 0) << output;
  std::map<std::string, double> figures = figuresOf(output);
  EXPECT_EQ(figures["nodes"], 3);
  EXPECT_EQ(figures["rooms"], kRooms);
  EXPECT_EQ(figures["rooms_held"], kRooms);
  EXPECT_EQ(figures["client_failures"], 0);
  EXPECT_EQ(figures["messages_lost"], 0);
  EXPECT_GE(figures["unreliable_sent"], kRooms * 2 * 10 * kSeconds * 0.95);
  // Each pair signs in on two different nodes; only a pair broken up by the queue meets
  // on one node.
  EXPECT_GE(figures["cross_node_matches"], 1);
  EXPECT_LE(figures["cross_node_matches"], kRooms);
  EXPECT_GT(figures["cross_node_match_p50_ms"], 0);
  EXPECT_LE(figures["cross_node_match_p50_ms"], figures["cross_node_match_p99_ms"]);
  EXPECT_LE(figures["latency_p50_ms"], figures["latency_p99_ms"]);
  EXPECT_GT(figures["service_rss_kib"], 0);
  EXPECT_TRUE(playd_test::logHolds(nodes[0].log, "session moved", 1, 1s) ||
              playd_test::logHolds(nodes[1].log, "session moved", 1, 1s) ||
              playd_test::logHolds(nodes[2].log, "session moved", 1, 1s));
}

}  // namespace
