#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/load/BattleTraffic.h"
#include "services/load/LatencyStats.h"
#include "services/load/ProcessUsage.h"

namespace {

using selvo::load::LatencyStats;
using selvo::load::TrafficKind;

LatencyStats statsOf(const std::vector<std::int64_t>& samples) {
  LatencyStats stats;
  for (std::int64_t sample : samples) stats.add(sample);
  return stats;
}

struct PercentileCase {
  std::vector<std::int64_t> samples;
  double p;
  std::int64_t expected;
};

TEST(LatencyStatsTest, PercentilesAreNearestRank) {
  std::vector<std::int64_t> hundred;
  for (int i = 100; i >= 1; --i) hundred.push_back(i);
  const std::vector<PercentileCase> cases = {
      {{}, 50, 0},
      {{7}, 50, 7},
      {{7}, 99, 7},
      {{3, 1, 2}, 50, 2},
      {{3, 1, 2}, 34, 2},
      {{3, 1, 2}, 33, 1},
      {{3, 1, 2}, 100, 3},
      {hundred, 50, 50},
      {hundred, 99, 99},
      {hundred, 99.5, 100},
      {hundred, 1, 1},
      {{5, 5, 5, 9}, 75, 5},
      {{5, 5, 5, 9}, 76, 9},
      // Out of range asks are held to the range, never read past the samples.
      {{4, 8}, 0, 0},
      {{4, 8}, 250, 8},
  };
  for (const PercentileCase& c : cases) {
    const LatencyStats stats = statsOf(c.samples);
    EXPECT_EQ(stats.percentile(c.p), c.expected)
        << "p" << c.p << " of " << c.samples.size() << " samples";
  }
}

TEST(LatencyStatsTest, MaxMergeAndNegativeClock) {
  LatencyStats a = statsOf({10, 30});
  const LatencyStats b = statsOf({20, 90, -5});
  EXPECT_EQ(a.max(), 30);
  a.merge(b);
  EXPECT_EQ(a.count(), 5u);
  EXPECT_EQ(a.max(), 90);
  // A sample below zero cannot happen on a monotonic clock; it is held at zero.
  EXPECT_EQ(a.percentile(20), 0);
  EXPECT_EQ(a.percentile(60), 20);
  EXPECT_EQ(LatencyStats().max(), 0);
}

TEST(ProcessUsageTest, StatLineFieldsAfterTheName) {
  // utime 1500, stime 250 after a name holding spaces and a parenthesis.
  const std::string line =
      "4242 (selvo (x) d) S 1 4242 4242 0 -1 4194560 500 0 0 0 1500 250 0 0 20 0 1 0 99 "
      "1000000 300 18446744073709551615";
  EXPECT_EQ(selvo::load::cpuTicksFromStat(line.c_str()), 1750.0);
  EXPECT_FALSE(selvo::load::cpuTicksFromStat("4242 no name here 1 2 3").has_value());
  EXPECT_FALSE(selvo::load::cpuTicksFromStat("4242 (short) S 1 2").has_value());
}

TEST(ProcessUsageTest, ReadsThisProcess) {
  EXPECT_TRUE(selvo::load::processCpuSeconds(::getpid()).has_value());
  const std::optional<long> rss = selvo::load::processRssKib(::getpid());
  ASSERT_TRUE(rss.has_value());
  EXPECT_GT(*rss, 0);
  EXPECT_FALSE(selvo::load::processRssKib(0).has_value());
}

TEST(BattleTrafficTest, EveryMessageCarriesItsKindAndStamp) {
  const std::int64_t stamp = 123456789012;
  const struct {
    std::string text;
    TrafficKind kind;
  } cases[] = {
      {selvo::load::positionReport(17, stamp), TrafficKind::Position},
      {selvo::load::blockReport(17, stamp), TrafficKind::Block},
      {selvo::load::reportAck(stamp), TrafficKind::Ack},
      {selvo::load::ping(stamp), TrafficKind::Ping},
      {selvo::load::pingAck(stamp), TrafficKind::PingAck},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(selvo::load::trafficKind(c.text), c.kind) << c.text;
    EXPECT_EQ(selvo::load::stampOf(c.text), stamp) << c.text;
  }
  EXPECT_EQ(selvo::load::trafficKind("{\n   \"command\" : \"msg_main_end\"\n}\n"),
            TrafficKind::Other);
  EXPECT_FALSE(selvo::load::stampOf("{}").has_value());
}

TEST(BattleTrafficTest, PositionReportIsTheGameSize) {
  const std::string report = selvo::load::positionReport(1234, 987654321098);
  EXPECT_GE(report.size(), 250u);
  EXPECT_LE(report.size(), 350u);
}

}  // namespace
