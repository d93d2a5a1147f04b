#include <gtest/gtest.h>
#include <json/json.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "core/util/JsonAccess.h"
#include "tests/apps/SimProcess.h"
#include "tests/support/TestImages.h"

namespace {

// Runs selvo-sim with args and returns its report (standard output), or null.
Json::Value runSim(std::vector<std::string> args) {
  Json::Value report;
  json::parse(selvo::testing::runSim(std::move(args)).output, report);
  return report;
}

std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A shot in the script photographs the bot's game at that moment; before, every script
// line ran first and the bot only started after the last one.
TEST(SimBotScriptTest, ScriptLinesRunDuringTheBotsGame) {
  selvo::testing::TempFolder folder;
  const std::string script = folder.file("script.txt");
  std::ofstream(script) << "4.0 shot " << folder.file("mid.png") << "\n"
                        << "7.0 shot " << folder.file("after.png") << "\n";

  const Json::Value idle =
      runSim({"--play", "stage:1", "--seconds", "6", "--script", script, "--report"});
  ASSERT_TRUE(idle.isObject());
  const std::string idleShot = fileBytes(folder.file("mid.png"));
  ASSERT_FALSE(idleShot.empty());

  const Json::Value played =
      runSim({"--play", "stage:1", "--bot", "--seconds", "6", "--script", script, "--report"});
  ASSERT_TRUE(played.isObject());
  const std::string botShot = fileBytes(folder.file("mid.png"));
  ASSERT_FALSE(botShot.empty());
  EXPECT_NE(botShot, idleShot) << "the shot at 4 s shows the field before the bot played";
  // The same frame as a bot game that simply stops at 4 s.
  ASSERT_TRUE(runSim({"--play", "stage:1", "--bot", "--seconds", "4", "--screenshot",
                      folder.file("end.png"), "--report"})
                  .isObject());
  EXPECT_EQ(botShot, fileBytes(folder.file("end.png")));

  // A line past the bot's end still runs, at its own time.
  EXPECT_FALSE(fileBytes(folder.file("after.png")).empty());
  const Json::Value& seconds = played["seconds"];
  ASSERT_TRUE(seconds.isNumeric());
  EXPECT_NEAR(seconds.asDouble(), 7.0, 0.05);
}

}  // namespace
