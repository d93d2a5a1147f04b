// selvo-sim --battle end to end: two game processes played by the bot in one room, their
// reports read back. The sweep over more seeds and faults runs with the long tests only.
#include <gtest/gtest.h>
#include <json/json.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/util/JsonAccess.h"
#include "tests/apps/SimProcess.h"

namespace {

struct SimRun {
  int exitCode = -1;
  std::string output;
  Json::Value report;
};

// Runs selvo-sim with args; its standard output is the report.
SimRun runSim(std::vector<std::string> args) {
  selvo::testing::SimResult result = selvo::testing::runSim(std::move(args));
  SimRun run{result.exitCode, std::move(result.output), Json::Value()};
  json::parse(run.output, run.report);
  return run;
}

SimRun battle(std::vector<std::string> args) {
  args.insert(args.begin(), {"--battle", "--report"});
  return runSim(args);
}

const Json::Value& side(const SimRun& run, int i) { return run.report["sides"][i]; }

std::string text(const Json::Value& object, const char* key) {
  return object.isObject() ? json::getString(object, key).value_or("") : "";
}

int number(const Json::Value& object, const char* key) {
  return object.isObject() ? json::getInt(object, key, -1) : -1;
}

// The outcomes of the games a side saw decided, in order.
std::vector<std::string> games(const Json::Value& report) {
  std::vector<std::string> out;
  for (const Json::Value& game : report["battle"]["games"]) out.push_back(text(game, "outcome"));
  return out;
}

int count(const std::vector<std::string>& outcomes, const char* outcome) {
  int n = 0;
  for (const std::string& o : outcomes) n += o == outcome ? 1 : 0;
  return n;
}

// One game, decided on both sides: a winner and a loser, or two winners when both cleared
// their blocks before hearing of the other.
void expectDecided(const std::string& mine, const std::string& theirs) {
  EXPECT_TRUE((mine == "won" && theirs == "lost") || (mine == "lost" && theirs == "won") ||
              (mine == "won" && theirs == "won"))
      << mine << " against " << theirs;
}

// Both sides played `expected` games, each decided, and each save record counts its own.
void expectSeries(const SimRun& run, size_t expected) {
  ASSERT_EQ(run.exitCode, 0) << run.output;
  ASSERT_TRUE(run.report["sides"].isArray()) << run.output;
  const std::vector<std::string> first = games(side(run, 0));
  const std::vector<std::string> second = games(side(run, 1));
  ASSERT_EQ(first.size(), expected) << run.output;
  ASSERT_EQ(second.size(), expected) << run.output;
  for (size_t i = 0; i < expected; ++i) expectDecided(first[i], second[i]);
  for (int i = 0; i < 2; ++i) {
    const Json::Value& report = side(run, i);
    const std::vector<std::string> outcomes = games(report);
    EXPECT_EQ(number(report["save"], "m_win"), count(outcomes, "won")) << i;
    EXPECT_EQ(number(report["save"], "m_lose"), count(outcomes, "lost")) << i;
    EXPECT_EQ(number(report["game"], "mode"), 2) << i;
    EXPECT_EQ(text(report["game"], "outcome"), outcomes.back()) << i;
    // The first player stays the same through a series, and only one side is it.
    for (const Json::Value& game : report["battle"]["games"])
      EXPECT_EQ(game["firstPlayer"], report["game"]["firstPlayer"]) << i;
  }
  EXPECT_NE(side(run, 0)["game"]["firstPlayer"], side(run, 1)["game"]["firstPlayer"]);
}

TEST(BattleSimTest, TheSameSeedGivesTheSameMatchDecidedOnBothSides) {
  const SimRun first = battle({"--seconds", "900", "--seed", "1"});
  const SimRun second = battle({"--seconds", "900", "--seed", "1"});
  EXPECT_EQ(first.output, second.output);
  expectSeries(first, 1);
}

TEST(BattleSimTest, LossDelayAndJitterStillGiveADecidedMatch) {
  const SimRun run =
      battle({"--seconds", "900", "--loss", "0.1", "--delay", "150", "--jitter", "150"});
  expectSeries(run, 1);
  // The mirror keeps its ten reports in hand, so the waiting layer never stands while the
  // opponent plays.
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(side(run, i)["battle"]["longestWaitSeconds"].asDouble(), 0.0) << i;
}

TEST(BattleSimTest, RematchesKeepTheFirstPlayerAndCountOnBothSides) {
  expectSeries(battle({"--seconds", "900", "--rematches", "2"}), 3);
}

TEST(BattleSimTest, AnOpponentThatVanishesLeavesTheOtherTheWinner) {
  const SimRun run = battle({"--seconds", "900", "--vanish", "30"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json::Value& survivor = side(run, 0);
  EXPECT_TRUE(side(run, 1)["vanished"].asBool()) << run.output;
  EXPECT_EQ(games(side(run, 1)).size(), 0u) << "it vanished mid-game";
  EXPECT_EQ(games(survivor), std::vector<std::string>{"won"}) << run.output;
  EXPECT_GE(survivor["battle"]["games"][0]["seconds"].asDouble(), 30);
  EXPECT_EQ(number(survivor["save"], "m_win"), 1);
  EXPECT_EQ(number(survivor["save"], "m_lose"), 0);
  EXPECT_EQ(survivor["popups"].size(), 1u) << "the room's word that the opponent left";
  EXPECT_FALSE(survivor.isMember("pingQuestion"));
}

TEST(BattleSimTest, AnOpponentThatVanishesSilentlyEndsInThePingQuestion) {
  // Early in play, so that the game is still running when the question comes: the bot
  // clears this layout in about 48 s.
  constexpr double kVanish = 10;
  // Pings go every 5 s; the question comes at the fifth unanswered one.
  constexpr double kQuestionWithin = 25;
  const SimRun run = battle({"--seconds", "900", "--vanish", "10", "--silent-vanish"});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Json::Value& survivor = side(run, 0);
  EXPECT_TRUE(survivor["pingQuestion"].asBool()) << run.output;
  EXPECT_LE(survivor["seconds"].asDouble(), kVanish + kQuestionWithin);
  EXPECT_GT(survivor["seconds"].asDouble(), kVanish);
  EXPECT_EQ(games(survivor).size(), 0u) << "nothing is decided by the question";
  EXPECT_EQ(text(survivor["game"], "outcome"), "running");
}

TEST(BattleSimTest, BadOptionsAreRefused) {
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--loss", "1.5"}, {"--delay", "-3"}, {"--silent-vanish"}, {"--rematches", "x"}}) {
    const SimRun run = battle(args);
    EXPECT_EQ(run.exitCode, 2) << args[0];
  }
}

// More seeds and fault settings than the default sample: every match decided, every run
// repeatable.
TEST(BattleSimLongTest, ManySeedsAndFaultsGiveDecidedRepeatableMatches) {
  if (!std::getenv("SELVO_LONG_TESTS")) GTEST_SKIP() << "a long test";
  const std::vector<std::vector<std::string>> faults = {
      {},
      {"--loss", "0.3", "--delay", "80", "--jitter", "40"},
      {"--loss", "0.1", "--delay", "300", "--jitter", "250"}};
  for (int seed = 1; seed <= 8; ++seed) {
    for (const std::vector<std::string>& fault : faults) {
      std::vector<std::string> args = {"--seconds",          "900",         "--seed",
                                       std::to_string(seed), "--rematches", "1"};
      args.insert(args.end(), fault.begin(), fault.end());
      SCOPED_TRACE("seed " + std::to_string(seed) + (fault.empty() ? "" : " " + fault[1]));
      const SimRun run = battle(args);
      expectSeries(run, 2);
      EXPECT_EQ(run.output, battle(args).output);
    }
  }
}

}  // namespace
