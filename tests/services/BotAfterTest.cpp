// Bot opponents for players left waiting: when the service asks for one, the process it
// starts, and that the process is collected when it ends.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "services/playd/BotLauncher.h"
#include "services/playd/ProcessBotLauncher.h"
#include "tests/services/ServiceHarness.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using namespace std::chrono_literals;
using playd_test::RecordingLink;

// Stands in for the real launcher: no process is started, only the asked names and the number of
// reap calls are kept. launch always reports success, so the tests on it never see a failed start.
class CountingLauncher final : public selvo::playd::BotLauncher {
 public:
  bool launch(const std::string& name) override {
    names.push_back(name);
    return true;
  }
  void reap() override { ++reaps; }
  std::vector<std::string> names;
  int reaps = 0;
};

// A stand-in for selvo-sim that writes its arguments, one a line, beside itself.
std::string writeFakeBot(const std::string& folder) {
  const std::string path = folder + "/fake-sim";
  // The script writes to a temporary name and then renames it, so the arguments file appears only
  // when complete. The stream is a temporary that closes at the end of this statement, before the
  // script can be run.
  std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\"\n"
                         "mv \"$0.args.tmp\" \"$0.args\"\n";
  ::chmod(path.c_str(), 0700);
  return path;
}

// Polls every 20 ms and returns the whole text the first time the file opens, so the writer must
// make it appear finished. On timeout it returns an empty string, which fails the caller's
// comparison instead of hanging the test.
std::string readWhenThere(const std::string& path, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      return text.str();
    }
    std::this_thread::sleep_for(20ms);
  }
  return std::string();
}

class BotAfterTest : public playd_test::ServiceHarness {
 protected:
  selvo::playd::ServiceSettings settings() const override {
    selvo::playd::ServiceSettings custom;
    // The ticks in the tests below are measured against these 5 seconds.
    custom.botAfter = 5s;
    return custom;
  }
  void SetUp() override {
    ServiceHarness::SetUp();
    service_->setBotLauncher(&launcher_);
  }
  CountingLauncher launcher_;
};

TEST_F(BotAfterTest, APlayerWaitingPastTheDelayGetsOneBotWhichThenMatchesThem) {
  RecordingLink alone;
  signIn(alone, "Alone");
  op(alone, proto::op::kMatch);
  // After 4 of the 5 seconds nothing may be asked for; the next tick reaches exactly 5, which
  // already counts as past the delay.
  tick(4s);
  EXPECT_TRUE(launcher_.names.empty());
  tick(1s);
  ASSERT_EQ(launcher_.names, std::vector<std::string>{"Bot-1"});
  tick(1s);
  EXPECT_EQ(launcher_.names.size(), 1u) << "one bot per ticket";

  // The launcher started nothing, so the test plays the bot itself: it signs in under the
  // requested name and queues like a player.
  RecordingLink bot;
  signIn(bot, "Bot-1");
  op(bot, proto::op::kMatch);
  EXPECT_EQ(alone.eventNames(), (std::vector<std::string>{"setmy", "sendmydata", "setopp"}));
  EXPECT_EQ(alone.events()[2]["name"].asString(), "Bot-1");
  EXPECT_GT(launcher_.reaps, 0) << "ended bots are collected on the clock";
}

TEST_F(BotAfterTest, AWaitingBotNeverCallsForAnotherBot) {
  RecordingLink alone;
  signIn(alone, "Alone");
  op(alone, proto::op::kMatch);
  tick(5s);
  ASSERT_EQ(launcher_.names.size(), 1u);
  // With the first player gone the bot finds nobody and has to wait itself, here for 10 seconds,
  // twice the delay.
  op(alone, proto::op::kLeave);
  RecordingLink launched;
  signIn(launched, launcher_.names[0]);
  op(launched, proto::op::kMatch);
  tick(10s);
  EXPECT_EQ(launcher_.names.size(), 1u);
}

TEST_F(BotAfterTest, ANewTicketMayCallForABotAgain) {
  RecordingLink alone;
  signIn(alone, "Alone");
  op(alone, proto::op::kMatch);
  tick(5s);
  // Leaving ends the first ticket; the new one waits its own full 5 seconds, and the number in the
  // name goes on to 2.
  op(alone, proto::op::kLeave);
  op(alone, proto::op::kMatch);
  tick(5s);
  EXPECT_EQ(launcher_.names, (std::vector<std::string>{"Bot-1", "Bot-2"}));
}

TEST(ProcessBotLauncherTest, StartsTheProgramWithTheClientArgumentsAndReapsIt) {
  playd_test::TemporaryFolder folder;
  const std::string program = writeFakeBot(folder.path());
  selvo::playd::ProcessBotLauncher launcher(program, 4321);
  ASSERT_TRUE(launcher.launch("Bot-7"));
  // The whole text is compared, so the order of arguments matters too: 4321 comes from the
  // constructor, Bot-7 from launch.
  EXPECT_EQ(readWhenThere(program + ".args", 5000ms),
            "--play\nbattle\n--bot\n--service\n127.0.0.1:4321\n--name\nBot-7\n--pace\n1\n"
            "--seconds\n1800\n");
  // The arguments file can appear before the shell has exited, so one reap may come too early; it
  // is repeated until no child is left or 5 seconds pass.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (launcher.running() != 0 && std::chrono::steady_clock::now() < deadline) {
    launcher.reap();
    std::this_thread::sleep_for(10ms);
  }
  EXPECT_EQ(launcher.running(), 0u);
}

TEST(ProcessBotLauncherTest, AMissingProgramIsAFailureNotACrash) {
  selvo::playd::ProcessBotLauncher launcher("/nonexistent/selvo-sim", 1);
  EXPECT_FALSE(launcher.launch("Bot-1"));
  EXPECT_EQ(launcher.running(), 0u);
}

TEST(PlaydBotAfterTest, TheServiceStartsTheBotProgramForALonePlayer) {
  playd_test::TemporaryFolder folder;
  const std::string program = writeFakeBot(folder.path());
  playd_test::PlaydProcess server;
  ASSERT_TRUE(server.start(folder.path(), {"--bot-after", "1", "--bot-program", program}));
  playd_test::TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_TRUE(playd_test::registerPlayer(client, "Alone"));
  ASSERT_TRUE(client.call(proto::makeRequest(proto::op::kMatch, 0)));
  const std::string args = readWhenThere(program + ".args", 10000ms);
  // The port is known only once the service runs, so the expected address is built from it.
  EXPECT_NE(args.find("--service\n127.0.0.1:" + std::to_string(server.port()) + "\n"),
            std::string::npos)
      << args;
  EXPECT_NE(args.find("--name\nBot-1\n"), std::string::npos) << args;
  client.disconnect();
  // The log is read only after the service has stopped, when nothing more is written to it.
  EXPECT_EQ(server.stop(), 0);
  std::ifstream in(folder.path() + "/playd.log");
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("bot ended"), std::string::npos) << "the child was collected";
}

}  // namespace
