// Battles of two headless games played by the bot through the real selvo-playd, one side
// behind the fault proxy when the link is what is tested: both must end decided over a
// bad link and over a cut the session resumes from; a side cut off for good leaves its
// opponent the win. After a battle the service's board agrees with the games' save
// records, and the first player's save comes back to a fresh data folder at sign-in.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "apps/playclient/CredentialFile.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"
#include "tests/services/ToolProcess.h"

namespace {

using namespace std::chrono_literals;
using playd_test::TemporaryFolder;
using playd_test::ToolProcess;
namespace proto = selvo::protocol;

// Simulated seconds a wall second; both sides run the same, so the link's delays count
// the same for each (and sixteen times over in game time, harsher than the real link). A
// battle with the bot takes some 50 simulated seconds.
constexpr const char* kPace = "16";
constexpr const char* kBattleSeconds = "400";
// A side whose room is gone plays on until this, its title's popup standing.
constexpr const char* kCutOffSeconds = "80";
constexpr auto kRunTimeout = 60s;
constexpr const char* kCredentialFile = "/playd-credentials.json";

Json::Value parseJson(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

std::string readText(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The English text of one of the game's strings, as its popups show it.
std::string gameString(const std::string& key) {
  const std::string table = readText(std::string(SELVO_ASSETS_DIR) + "/raw/string_e.xml");
  const std::size_t keyAt = table.find("<key>" + key + "</key>");
  const std::size_t open = table.find("<string>", keyAt);
  const std::size_t close = table.find("</string>", open);
  if (keyAt == std::string::npos || open == std::string::npos || close == std::string::npos)
    return std::string();
  std::string text = table.substr(open + 8, close - open - 8);
  std::replace(text.begin(), text.end(), '|', '\n');
  return text;
}

bool showsPopup(const Json::Value& report, const std::string& key) {
  const std::string wanted = gameString(key);
  if (wanted.empty()) return false;
  for (const Json::Value& message : report["popups"])
    if (message.asString() == wanted) return true;
  return false;
}

bool logHas(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (readText(path).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// One selvo-sim playing a battle with the bot; its report is its standard output.
struct Sim {
  explicit Sim(std::string playerName) : name(std::move(playerName)) {}

  std::string name;
  std::string dataDir;
  ToolProcess process;
  Json::Value report;
  int exitCode = -1;

  const Json::Value& save() const { return report["save"]; }
  std::string outcome() const { return report["game"]["outcome"].asString(); }
};

class ServiceBattleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(work_.path().empty()); }
  void TearDown() override { EXPECT_EQ(playd_.stop(), 0); }

  void startService(const std::vector<std::string>& args = {}) {
    ASSERT_TRUE(playd_.start(work_.path(), args)) << "selvo-playd did not start";
    service_ = "127.0.0.1:" + std::to_string(playd_.port());
  }
  // The proxy in front of the service, with the faults given; its port.
  unsigned short startProxy(const std::vector<std::string>& faults) {
    std::vector<std::string> args = {"--listen", "127.0.0.1:0", "--target", service_};
    args.insert(args.end(), faults.begin(), faults.end());
    return playd_test::startListening(proxy_, SELVO_FAULTPROXY, args, work_.path() + "/proxy.log");
  }

  // Starts a sim against the given port; its data folder is created unless it exists.
  void startSim(Sim& sim, unsigned short port, const char* seconds = kBattleSeconds) {
    if (sim.dataDir.empty()) sim.dataDir = work_.path() + "/" + sim.name;
    ::mkdir(sim.dataDir.c_str(), 0700);
    const std::vector<std::string> args = {
        "--play", "battle",   "--bot",      "--service", "127.0.0.1:" + std::to_string(port),
        "--name", sim.name,   "--pace",     kPace,       "--seconds",
        seconds,  "--report", "--data-dir", sim.dataDir};
    ASSERT_TRUE(sim.process.start(SELVO_SIM, args, work_.path() + "/" + sim.name + ".log"));
  }
  // Starts both sides, the first through firstPort, the second once the first is signed
  // in, so that the first is the room's first side.
  void startPair(Sim& first, Sim& second, unsigned short firstPort,
                 const char* firstSeconds = kBattleSeconds) {
    ASSERT_NO_FATAL_FAILURE(startSim(first, firstPort, firstSeconds));
    ASSERT_TRUE(logHas(playdLog(), "session start", 10s));
    ASSERT_NO_FATAL_FAILURE(startSim(second, playd_.port()));
  }
  void finish(Sim& sim, std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    std::string output;
    sim.exitCode = sim.process.waitForExit(std::max(left, 1000ms), output);
    sim.report = parseJson(output);
  }
  void finishBoth(Sim& first, Sim& second) {
    const auto deadline = std::chrono::steady_clock::now() + kRunTimeout;
    finish(first, deadline);
    finish(second, deadline);
  }
  // Both decided, one way or the other, each counted once in its save record.
  static void expectDecided(const Sim& a, const Sim& b) {
    for (const Sim* sim : {&a, &b}) {
      SCOPED_TRACE(sim->name);
      EXPECT_EQ(sim->exitCode, 0);
      EXPECT_TRUE(sim->outcome() == "won" || sim->outcome() == "lost") << sim->outcome();
      EXPECT_EQ(sim->save()["m_win"].asInt() + sim->save()["m_lose"].asInt(), 1);
      EXPECT_EQ(sim->save()["m_win"].asInt(), sim->outcome() == "won" ? 1 : 0);
    }
    EXPECT_FALSE(a.outcome() == "lost" && b.outcome() == "lost");
  }
  std::optional<selvo::playclient::Credential> credentialOf(const Sim& sim) const {
    return selvo::playclient::CredentialFile(sim.dataDir + kCredentialFile).read(service_);
  }
  std::string playdLog() const { return work_.path() + "/playd.log"; }

  TemporaryFolder work_;
  playd_test::PlaydProcess playd_;
  ToolProcess proxy_;
  std::string service_;
};

TEST_F(ServiceBattleTest, ABadLinkStillEndsDecidedOnBothSides) {
  ASSERT_NO_FATAL_FAILURE(startService());
  const unsigned short proxyPort =
      startProxy({"--delay-ms", "150", "--jitter-ms", "150", "--loss", "0.1", "--seed", "11"});
  ASSERT_NE(proxyPort, 0);
  Sim slow("Slow");
  Sim direct("Direct");
  ASSERT_NO_FATAL_FAILURE(startPair(slow, direct, proxyPort));
  finishBoth(slow, direct);
  expectDecided(slow, direct);
}

TEST_F(ServiceBattleTest, ACutWithinTheResumeWindowResumesTheMatch) {
  ASSERT_NO_FATAL_FAILURE(startService({"--resume-seconds", "5"}));
  // Every link through the proxy is cut this long after it opened, the battle's first
  // one mid-game; each resume opens a new one.
  const unsigned short proxyPort = startProxy({"--cut-after-ms", "2000"});
  ASSERT_NE(proxyPort, 0);
  Sim cut("Cut");
  Sim steady("Steady");
  ASSERT_NO_FATAL_FAILURE(startPair(cut, steady, proxyPort));
  finishBoth(cut, steady);
  expectDecided(cut, steady);
  const std::string log = readText(playdLog());
  const std::size_t matched = log.find("match room=");
  ASSERT_NE(matched, std::string::npos);
  EXPECT_NE(log.find("session resumed", matched), std::string::npos)
      << "the link was never cut during the match";
}

TEST_F(ServiceBattleTest, ACutPastTheResumeWindowGivesTheOtherSideTheWin) {
  ASSERT_NO_FATAL_FAILURE(startService({"--resume-seconds", "1"}));
  const unsigned short proxyPort = startProxy({});
  ASSERT_NE(proxyPort, 0);
  Sim gone("Gone");
  Sim stayer("Stayer");
  ASSERT_NO_FATAL_FAILURE(startPair(gone, stayer, proxyPort, kCutOffSeconds));
  // Mid-game the proxy goes away for good: nothing reaches the service through it again.
  ASSERT_TRUE(logHas(playdLog(), "match room=", 10s));
  std::this_thread::sleep_for(1000ms);
  EXPECT_EQ(proxy_.stop(), 0);
  finishBoth(gone, stayer);

  EXPECT_EQ(stayer.exitCode, 0);
  EXPECT_EQ(stayer.outcome(), "won");
  EXPECT_EQ(stayer.save()["m_win"].asInt(), 1);
  EXPECT_TRUE(showsPopup(stayer.report, "oppout")) << stayer.report["popups"];
  EXPECT_EQ(gone.exitCode, 0);
  EXPECT_NE(gone.outcome(), "won");
  EXPECT_EQ(gone.save()["m_win"].asInt() + gone.save()["m_lose"].asInt(), 0);
  EXPECT_TRUE(showsPopup(gone.report, "roomdisconnected")) << gone.report["popups"];
}

TEST_F(ServiceBattleTest, TheBoardAgreesWithTheSavesAndTheSaveFollowsThePlayer) {
  ASSERT_NO_FATAL_FAILURE(startService());
  Sim ada("Ada");
  Sim bo("Bo");
  ASSERT_NO_FATAL_FAILURE(startPair(ada, bo, playd_.port()));
  finishBoth(ada, bo);
  expectDecided(ada, bo);

  playd_test::TestClient reader;
  ASSERT_TRUE(reader.connect(playd_.port()));
  ASSERT_TRUE(playd_test::registerPlayer(reader, "reader").has_value());
  Json::Value get = proto::makeRequest(proto::op::kBoardGet, 0);
  get["board"] = 2;
  get["count"] = 100;
  const auto board = reader.call(get);
  ASSERT_TRUE(board && (*board)["ok"].asBool());
  for (const Sim* sim : {&ada, &bo}) {
    SCOPED_TRACE(sim->name);
    const auto credential = credentialOf(*sim);
    ASSERT_TRUE(credential.has_value());
    std::int64_t onBoard = 0;
    for (const Json::Value& entry : (*board)["top"])
      if (entry["account"].asString() == credential->account) onBoard = entry["value"].asInt64();
    EXPECT_EQ(onBoard, sim->save()["m_win"].asInt64());
  }

  // The first player again, on a fresh data folder with nothing but its credential.
  Sim again("Ada");
  again.dataDir = work_.path() + "/Ada-again";
  ASSERT_EQ(::mkdir(again.dataDir.c_str(), 0700), 0);
  { std::ofstream(again.dataDir + kCredentialFile) << readText(ada.dataDir + kCredentialFile); }
  ASSERT_EQ(::chmod((again.dataDir + kCredentialFile).c_str(), 0600), 0);
  // Nobody answers its quick match: it ends at --seconds, signed in and merged.
  ASSERT_NO_FATAL_FAILURE(startSim(again, playd_.port(), "24"));
  finish(again, std::chrono::steady_clock::now() + kRunTimeout);
  EXPECT_EQ(again.exitCode, 0);
  EXPECT_EQ(again.save(), ada.save());
  ASSERT_TRUE(credentialOf(again).has_value());
  EXPECT_EQ(credentialOf(again)->account, credentialOf(ada)->account);
}

}  // namespace
