#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/services/PlaydProcess.h"
#include "tests/services/ToolProcess.h"

namespace playd_test {
namespace {

std::map<std::string, double> figuresOf(const std::string& output) {
  std::map<std::string, double> figures;
  std::istringstream lines(output);
  std::string name;
  double value = 0;
  while (lines >> name >> value) figures[name] = value;
  return figures;
}

// selvo-playload against a fresh service; its figures by name.
std::map<std::string, double> runLoad(int rooms, int seconds, int& exitCode) {
  TemporaryFolder folder;
  ToolProcess playd;
  const unsigned short port =
      // Every load player registers from this one address.
      startListening(playd, SELVO_PLAYD,
                     {"--listen", "127.0.0.1:0", "--data", folder.path(),
                      "--registrations-per-minute", "1000000"},
                     folder.path() + "/playd.log");
  EXPECT_NE(port, 0);
  ToolProcess load;
  EXPECT_TRUE(load.start(SELVO_PLAYLOAD,
                         {"--service", "127.0.0.1:" + std::to_string(port), "--rooms",
                          std::to_string(rooms), "--seconds", std::to_string(seconds), "--ramp",
                          "1", "--service-pid", std::to_string(playd.pid())},
                         folder.path() + "/load.log"));
  std::string output;
  exitCode = load.waitForExit(std::chrono::seconds(seconds + 90), output);
  EXPECT_EQ(playd.stop(), 0);
  return figuresOf(output);
}

TEST(PlayloadRunTest, TenRoomsForThreeSeconds) {
  int exitCode = -1;
  auto figures = runLoad(10, 3, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(figures["rooms"], 10);
  EXPECT_EQ(figures["rooms_held"], 10);
  EXPECT_EQ(figures["client_failures"], 0);
  // Each of 20 players sends ten reports a second; the window's edges may take one more.
  EXPECT_GE(figures["unreliable_sent"], 10 * 2 * 10 * 3 * 0.95);
  EXPECT_LE(figures["unreliable_sent"], 10 * 2 * 10 * 3 * 1.05);
  EXPECT_EQ(figures["messages_lost"], 0);
  // Reports both ways, an ack for each, a block report a second, a ping now and then.
  EXPECT_GT(figures["messages_per_second"], 10 * 2 * 20 * 0.9);
  EXPECT_LT(figures["messages_per_second"], 10 * 2 * 22 * 1.1);
  EXPECT_GT(figures["latency_p50_ms"], 0);
  EXPECT_LE(figures["latency_p50_ms"], figures["latency_p99_ms"]);
  EXPECT_LE(figures["latency_p99_ms"], figures["latency_max_ms"]);
  EXPECT_TRUE(figures.count("service_cpu_percent"));
  EXPECT_GT(figures["service_rss_kib"], 0);
}

TEST(PlayloadRunTest, RefusesAServiceOffThisMachine) {
  TemporaryFolder folder;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--service", "192.168.1.5:7000", "--rooms", "1", "--seconds", "1"},
        std::vector<std::string>{"--service", "127.0.0.1:7000", "--rooms", "0", "--seconds", "1"},
        std::vector<std::string>{"--rooms", "1", "--seconds", "1"}}) {
    ToolProcess load;
    ASSERT_TRUE(load.start(SELVO_PLAYLOAD, args, folder.path() + "/load.log"));
    std::string output;
    EXPECT_EQ(load.waitForExit(std::chrono::seconds(10), output), 2) << args[1];
  }
}

// Hundreds of rooms for half a minute: the figures a change to the service moves.
TEST(PlayloadLongTest, ThreeHundredRoomsForThirtySeconds) {
  if (std::getenv("SELVO_LONG_TESTS") == nullptr) GTEST_SKIP() << "set SELVO_LONG_TESTS=1";
  int exitCode = -1;
  auto figures = runLoad(300, 30, exitCode);
  EXPECT_EQ(exitCode, 0);
  EXPECT_EQ(figures["rooms_held"], 300);
  EXPECT_EQ(figures["messages_lost"], 0);
}

}  // namespace
}  // namespace playd_test
