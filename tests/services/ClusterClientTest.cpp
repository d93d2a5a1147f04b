// The host client against a cluster: it follows the service's redirect into a room on
// another node, and when that node dies its game hears "disconroom" and signs in again
// on the next node of its list.
#include <gtest/gtest.h>
#include <json/json.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "apps/playclient/PlayGameHost.h"
#include "apps/playclient/TcpServiceLink.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
namespace client = selvo::playclient;

// The bridge events a game would receive, waited for with a bound.
class GameEvents {
 public:
  void add(const std::string& text) {
    Json::Value event;
    Json::Reader().parse(text, event);
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
    changed_.notify_all();
  }
  // Waits for an event the test has not taken yet that fits; takes it and those before.
  bool waitFor(const std::function<bool(const Json::Value&)>& fits,
               std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      for (; next_ < events_.size(); ++next_)
        if (fits(events_[next_])) {
          ++next_;
          return true;
        }
      return false;
    });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Json::Value> events_;
  std::size_t next_ = 0;
};

bool signedIn(const Json::Value& event) {
  return event["command"] == "googlelogin" && event["ret_code"] == "0";
}
// A room event of the service, carried as set-data text.
std::function<bool(const Json::Value&)> roomEvent(const std::string& name) {
  return [name](const Json::Value& event) {
    return event["command"] == "onsetdata" &&
           event["ret_msg"].asString().find("\"" + name + "\"") != std::string::npos;
  };
}
std::function<bool(const Json::Value&)> message(const std::string& text) {
  return [text](const Json::Value& event) {
    return event["command"] == "onmessage" && event["ret_msg"] == text;
  };
}

struct Game {
  GameEvents events;
  std::unique_ptr<client::PlayGameHost> host;

  void start(const std::string& service, const std::string& folder, const std::string& name) {
    client::TcpLinkOptions link;
    ASSERT_TRUE(client::parseServiceAddress(service, link.address));
    client::PlayGameHostOptions options;
    options.service = link.address.text();
    options.credentialPath = folder + "/" + name + "-credentials.json";
    options.displayName = name;
    host = std::make_unique<client::PlayGameHost>(
        std::make_unique<client::TcpServiceLink>(link), options,
        [this](const std::string& text) { events.add(text); });
  }
  void request(const char* text) { host->kvPlayGameMessage(text); }
};

TEST(ClusterClientTest, TheHostFollowsARedirectAndStartsOverElsewhereWhenItsNodeDies) {
  playd_test::TemporaryFolder folder;
  const std::string database = playd_test::clusterDatabase();
  ASSERT_FALSE(database.empty()) << "PostgreSQL did not start";
  playd_test::NatsCluster nats(folder.path());
  ASSERT_TRUE(nats.start(3));
  std::vector<playd_test::ClusterNode> nodes(2);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    ASSERT_TRUE(nodes[i].start(nats, "node" + std::to_string(i), folder.path(), database,
                               {"--resume-seconds", "2", "--match-seconds", "10"}));
  const std::string first = "127.0.0.1:" + std::to_string(nodes[0].port);
  const std::string second = "127.0.0.1:" + std::to_string(nodes[1].port);
  Game ada;
  Game bo;
  ada.start(first + "," + second, folder.path(), "Ada");
  bo.start(second + "," + first, folder.path(), "Bo");
  for (Game* game : {&ada, &bo}) {
    game->request(R"({"command":"googlelogin"})");
    ASSERT_TRUE(game->events.waitFor(signedIn, 10s));
  }
  ada.request(R"({"command":"startmatch"})");
  // Ada's ticket is in the queue first, so the room is made on her node.
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (nats.ticketKeys().empty() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  bo.request(R"({"command":"startmatch"})");
  for (Game* game : {&ada, &bo}) ASSERT_TRUE(game->events.waitFor(roomEvent("setopp"), 10s));
  ASSERT_TRUE(playd_test::logHolds(nodes[1].log, "session moved", 1, 1s));
  ada.request(R"({"command":"sendmessage","ret_msg":"hello"})");
  EXPECT_TRUE(bo.events.waitFor(message("hello"), 5s));

  // The room's node dies: both games hear that the room is gone, sign in on the other
  // node of their lists and are matched there.
  nodes[0].kill();
  for (Game* game : {&ada, &bo}) ASSERT_TRUE(game->events.waitFor(roomEvent("disconroom"), 10s));
  for (Game* game : {&ada, &bo}) {
    game->request(R"({"command":"googlelogin"})");
    ASSERT_TRUE(game->events.waitFor(signedIn, 10s));
  }
  ada.request(R"({"command":"startmatch"})");
  bo.request(R"({"command":"startmatch"})");
  for (Game* game : {&ada, &bo}) ASSERT_TRUE(game->events.waitFor(roomEvent("setopp"), 10s));
  bo.request(R"({"command":"sendmessage","ret_msg":"again"})");
  EXPECT_TRUE(ada.events.waitFor(message("again"), 5s));
}

}  // namespace
