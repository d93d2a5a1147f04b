// The client over real sockets: a service that is not there, the real selvo-playd, and
// two headless games that sign in to it, are matched and play a battle to its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <json/json.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/playclient/CredentialFile.h"
#include "apps/playclient/PlayGameHost.h"
#include "apps/playclient/TcpServiceLink.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

// Handed to posix_spawn so that the games inherit the environment of this test.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using playd_test::TemporaryFolder;

// Events of the client as they arrive on its thread, waited for with a bound.
class EventLog {
 public:
  // Runs on the client's thread while the test waits on its own, so the list is changed only under
  // the lock. Parsing is done before taking it.
  void add(const std::string& text) {
    Json::Value event;
    Json::Reader().parse(text, event);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
    m_changed.notify_all();
  }
  // The count is the total since the log was made, not the number of new events. The condition is
  // tested before sleeping, so events that arrived earlier are counted too.
  bool waitFor(std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_events.size() >= count; });
  }
  // Returns a copy, because the client's thread may add an event and move the list's storage. An
  // index past the end gives a null value, which fails a comparison instead of reading outside the
  // list.
  Json::Value at(std::size_t i) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return i < m_events.size() ? m_events[i] : Json::Value();
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<Json::Value> m_events;
};

// A loopback port that nothing listens on: bound, read back and closed again.
unsigned short unusedPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  // The port stays zero from the initialisation, which asks the system to choose a free one;
  // getsockname then reads which it was.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  // Zero means that binding or reading back failed; the caller checks for it.
  return port;
}

TEST(PlayClientServiceTest, AnUnreachableServiceFailsTheSignInAndTheMatch) {
  TemporaryFolder folder;
  // Declared before the host and so destroyed after it, since the host's callback refers to this
  // log.
  EventLog events;
  selvo::playclient::TcpLinkOptions link;
  link.address.port = unusedPort();
  ASSERT_NE(link.address.port, 0);
  selvo::playclient::PlayGameHostOptions options;
  // Taken after the port is set, because the text contains it.
  options.service = link.address.text();
  options.credentialPath = folder.path() + "/credentials.json";
  options.displayName = "Ada";
  selvo::playclient::PlayGameHost host(std::make_unique<selvo::playclient::TcpServiceLink>(link),
                                       options, [&](const std::string& text) { events.add(text); });
  host.kvPlayGameMessage(R"({"command":"googlelogin"})");
  ASSERT_TRUE(events.waitFor(1, 10s));
  EXPECT_EQ(events.at(0)["command"], "googlelogin");
  EXPECT_EQ(events.at(0)["ret_code"], "1");
  host.kvPlayGameMessage(R"({"command":"startmatch"})");
  // Two counts the failed sign-in as well. The failed match is reported as "onerror", not under
  // the command that was sent.
  ASSERT_TRUE(events.waitFor(2, 10s));
  EXPECT_EQ(events.at(1)["command"], "onerror");
}

TEST(PlayClientServiceTest, SignsInToTheRealServiceAndKeepsTheCredential) {
  // The client's credential and the service's data are kept in separate folders.
  TemporaryFolder folder;
  TemporaryFolder data;
  playd_test::PlaydProcess playd;
  ASSERT_TRUE(playd.start(data.path()));
  EventLog events;
  selvo::playclient::TcpLinkOptions link;
  link.address.port = playd.port();
  selvo::playclient::PlayGameHostOptions options;
  options.service = link.address.text();
  options.credentialPath = folder.path() + "/credentials.json";
  options.displayName = "Ada";
  {
    // The inner block destroys this host before the credential file is read and before a second
    // host uses the same file.
    selvo::playclient::PlayGameHost host(std::make_unique<selvo::playclient::TcpServiceLink>(link),
                                         options,
                                         [&](const std::string& text) { events.add(text); });
    host.kvPlayGameMessage(R"({"command":"googlelogin"})");
    // A successful sign-in brings two events, the answer and then onsetdata.
    ASSERT_TRUE(events.waitFor(2, 10s));
  }
  EXPECT_EQ(events.at(0)["ret_code"], "0");
  EXPECT_EQ(events.at(1)["command"], "onsetdata");
  const auto kept = selvo::playclient::CredentialFile(options.credentialPath).read(options.service);
  // Has to hold before the account is compared below, as kept is dereferenced there.
  ASSERT_TRUE(kept);
  // A second start signs in with the kept credential to the same account.
  {
    selvo::playclient::PlayGameHost host(std::make_unique<selvo::playclient::TcpServiceLink>(link),
                                         options,
                                         [&](const std::string& text) { events.add(text); });
    host.kvPlayGameMessage(R"({"command":"googlelogin"})");
    // The log still holds the two events of the first start, so four means that both of the second
    // have arrived.
    ASSERT_TRUE(events.waitFor(4, 10s));
  }
  EXPECT_EQ(events.at(2)["command"], "googlelogin");
  EXPECT_EQ(events.at(2)["ret_code"], "0");
  EXPECT_EQ(
      selvo::playclient::CredentialFile(options.credentialPath).read(options.service)->account,
      kept->account);
  EXPECT_EQ(playd.stop(), 0);
}

// One selvo-sim process, its report written to a file; ended by pid when it overstays.
class SimProcess {
 public:
  bool start(std::vector<std::string> args, const std::string& reportPath) {
    // By convention the first argument is the program itself.
    args.insert(args.begin(), SELVO_SIM);
    // posix_spawn wants a null-terminated array of writable pointers. They point into the strings
    // of args, which must not change from here until the spawn is done.
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, reportPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int error = posix_spawn(&m_pid, SELVO_SIM, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn may leave the pid unspecified. Setting it to -1 tells wait and the destructor
    // that there is no child.
    if (error != 0) m_pid = -1;
    return m_pid > 0;
  }
  // The exit code, or -1 when it did not end by the deadline (it is killed then).
  int wait(std::chrono::steady_clock::time_point deadline) {
    int status = 0;
    while (m_pid > 0 && std::chrono::steady_clock::now() < deadline) {
      // WNOHANG returns at once while the child still runs, which lets the loop keep to the
      // deadline by polling every 20 ms.
      if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
        // The child is reaped now and its pid may be given to another process, so it is forgotten
        // before the destructor could signal it.
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(20ms);
    }
    // After a timeout the pid is still held, and the kill happens when this object is destroyed.
    return -1;
  }
  ~SimProcess() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }

 private:
  pid_t m_pid = -1;
};

// A missing file reads as empty text and gives a null value, whose fields then read as "" or 0, so
// the callers' checks fail without a separate error path.
Json::Value readJson(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  Json::Value value;
  Json::Reader().parse(text.str(), value);
  return value;
}

// The cloud save the service keeps for the player whose credential is in the folder.
Json::Value cloudSave(unsigned short port, const std::string& dataDir) {
  // Must be the same text the game was given as its service, because the credential is looked up
  // by it.
  const std::string service = "127.0.0.1:" + std::to_string(port);
  const auto credential =
      selvo::playclient::CredentialFile(dataDir + "/playd-credentials.json").read(service);
  if (!credential) return Json::Value();
  playd_test::TestClient client;
  if (!client.connect(port)) return Json::Value();
  // The save belongs to an account, so this connection signs in with the game's credential before
  // it asks for it.
  Json::Value signin = selvo::protocol::makeRequest(selvo::protocol::op::kSignIn, 0);
  signin["account"] = credential->account;
  signin["credential"] = credential->secret;
  const auto signedIn = client.call(signin);
  if (!signedIn || !(*signedIn)["ok"].asBool()) return Json::Value();
  const auto save = client.call(selvo::protocol::makeRequest(selvo::protocol::op::kSaveGet, 0));
  Json::Value value;
  // The save arrives as JSON text inside the JSON answer and needs a second parse. If a step
  // before this fails, the result is null and both counters read 0, which cannot match a game that
  // counted one win or loss.
  if (save) Json::Reader().parse((*save)["value"].asString(), value);
  return value;
}

// Another process writes the log, so the file is opened and read again from its start every 50 ms.
// Text written before the call is found as well.
bool logHas(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(path);
    std::ostringstream log;
    log << in.rdbuf();
    if (log.str().find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

// Two headless games played by the bot against one service, each from the title's battle
// button: both must end decided, their save records and the service's copy of them
// counting the one game. The second starts once the first has signed in.
class PlayClientBattleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also skips the test body, so no service or game is started without the
    // variable.
    if (!std::getenv("SELVO_PLAYCLIENT_BATTLE")) GTEST_SKIP() << "run by its own ctest entry";
    ASSERT_TRUE(playd_.start(work_.path()));
  }

  void play(const std::vector<std::string>& firstArgs, const std::vector<std::string>& secondArgs) {
    const std::string service = "127.0.0.1:" + std::to_string(playd_.port());
    const std::vector<std::string> names = {"Ada", "Bo"};
    // Created at its full size, as growing it later would copy the elements and destroy the old
    // ones, and that destructor kills a running child.
    std::vector<SimProcess> sims(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      const std::string dataDir = work_.path() + "/" + names[i];
      ASSERT_EQ(::mkdir(dataDir.c_str(), 0700), 0);
      std::vector<std::string> args = {"--play", "battle",   "--bot",      "--service", service,
                                       "--name", names[i],   "--pace",     "8",         "--seconds",
                                       "400",    "--report", "--data-dir", dataDir};
      const std::vector<std::string>& extra = i == 0 ? firstArgs : secondArgs;
      args.insert(args.end(), extra.begin(), extra.end());
      ASSERT_TRUE(sims[i].start(args, work_.path() + "/" + names[i] + ".json"));
      // Only the first game is running at this point, so the session start in the log is its own.
      // An invitation sent by the second then finds a player who is signed in.
      if (i == 0) {
        ASSERT_TRUE(logHas(work_.path() + "/playd.log", "session start", 10s));
      }
    }
    // 400 simulated seconds at 8 per wall second, and some to spare.
    const auto deadline = std::chrono::steady_clock::now() + 50s;
    int wins = 0;
    int losses = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(sims[i].wait(deadline), 0);
      const Json::Value report = readJson(work_.path() + "/" + names[i] + ".json");
      const std::string outcome = report["game"]["outcome"].asString();
      EXPECT_TRUE(outcome == "won" || outcome == "lost") << outcome;
      const int won = report["save"]["m_win"].asInt();
      const int lost = report["save"]["m_lose"].asInt();
      // Each game began with a new data folder, so its record must hold exactly this one battle.
      EXPECT_EQ(won + lost, 1);
      EXPECT_EQ(won, outcome == "won" ? 1 : 0);
      wins += won;
      losses += lost;
      // Connects to the running service, which is why the service is stopped only after the loop.
      const Json::Value cloud = cloudSave(playd_.port(), work_.path() + "/" + names[i]);
      EXPECT_EQ(cloud["m_win"].asInt(), won);
      EXPECT_EQ(cloud["m_lose"].asInt(), lost);
    }
    // One win and one loss, or two wins, are accepted; two losses are not.
    EXPECT_TRUE((wins == 1 && losses == 1) || wins == 2);
    EXPECT_EQ(playd_.stop(), 0);
  }

  // Declared before the service object so that the folder is removed after that object is gone.
  TemporaryFolder work_;
  playd_test::PlaydProcess playd_;
};

TEST_F(PlayClientBattleTest, AQuickMatchIsPlayedToTheEnd) { play({}, {}); }

TEST_F(PlayClientBattleTest, AnAcceptedInvitationIsPlayedToTheEnd) {
  // Ada is the first game and already signed in when Bo starts and invites her by display name.
  play({"--accept-invites"}, {"--invite", "Ada"});
}

}  // namespace
