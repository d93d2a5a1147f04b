// --bot-after with the real headless game on both sides: a player left waiting gets a bot
// started by the service, and the battle between them ends decided.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/services/PlaydProcess.h"
#include "tests/services/ToolProcess.h"

namespace {

using namespace std::chrono_literals;

// Where the build tree puts selvo-sim beside the service's own folder.
std::string simProgram() {
  return (std::filesystem::path(SELVO_PLAYD).parent_path().parent_path().parent_path() / "apps" /
          "sim" / "selvo-sim")
      .string();
}

TEST(PlaydBotBattleTest, ALonePlayerPlaysADecidedBattleAgainstTheServicesBot) {
  const std::string sim = simProgram();
  if (!std::filesystem::exists(sim)) GTEST_SKIP() << "selvo-sim is not built at " << sim;
  playd_test::TemporaryFolder folder;
  // Both sides must run at one pace; the bot's fixed wall-clock pace would take a minute.
  const std::string fastBot = folder.path() + "/fast-bot";
  std::ofstream(fastBot) << "#!/bin/sh\nexec \"" << sim << "\" \"$@\" --pace 8\n";
  ::chmod(fastBot.c_str(), 0700);
  playd_test::PlaydProcess server;
  ASSERT_TRUE(server.start(folder.path(), {"--bot-after", "1", "--bot-program", fastBot}));

  playd_test::ToolProcess player;
  ASSERT_TRUE(
      player.start(sim,
                   {"--play", "battle", "--bot", "--service",
                    "127.0.0.1:" + std::to_string(server.port()), "--name", "Alone", "--pace", "8",
                    "--seconds", "400", "--report", "--data-dir", folder.path() + "/alone"},
                   folder.path() + "/alone.log"));
  std::string output;
  ASSERT_EQ(player.waitForExit(120s, output), 0) << output;
  Json::Value report;
  std::istringstream in(output);
  ASSERT_TRUE(Json::parseFromStream(Json::CharReaderBuilder(), in, &report, nullptr)) << output;
  const std::string outcome = report["game"]["outcome"].asString();
  EXPECT_TRUE(outcome == "won" || outcome == "lost") << output;
  EXPECT_EQ(report["save"]["m_win"].asInt() + report["save"]["m_lose"].asInt(), 1) << output;
  EXPECT_EQ(server.stop(), 0);

  std::ifstream logFile(folder.path() + "/playd.log");
  std::stringstream log;
  log << logFile.rdbuf();
  EXPECT_NE(log.str().find("bot started name=Bot-1"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("bot ended"), std::string::npos) << log.str();
}

}  // namespace
