// Who is online, across a cluster: a node's invitations page lists the players signed in
// on the other nodes too, and its invite link reaches them there.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "services/protocol/Messages.h"
#include "tests/services/ClusterPlayer.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
namespace proto = selvo::protocol;

// The body of one GET on 127.0.0.1, read until the server closes; every wait bounded.
std::string httpGet(unsigned short port, const std::string& target) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return {};
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  const std::string request = "GET " + target + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      pollfd waiting{fd, POLLIN, 0};
      if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) break;
      char buffer[4096];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      response.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  const std::size_t body = response.find("\r\n\r\n");
  return body == std::string::npos ? std::string() : response.substr(body + 4);
}

// The invite link beside a name on the page, as a target to GET; empty if none.
std::string inviteLinkFor(const std::string& page, const std::string& name) {
  const std::size_t item = page.find("<li>" + name + " <a href=\"/invitations/invite?");
  if (item == std::string::npos) return {};
  const std::size_t begin = page.find('"', item) + 1;
  std::string target = page.substr(begin, page.find('"', begin) - begin);
  for (std::size_t at = target.find("&amp;"); at != std::string::npos; at = target.find("&amp;"))
    target.replace(at, 5, "&");
  return target;
}

TEST(ClusterPresenceTest, TheInvitationsPageListsAndInvitesPlayersOfOtherNodes) {
  playd_test::TemporaryFolder folder;
  const std::string database = playd_test::clusterDatabase();
  ASSERT_FALSE(database.empty()) << "PostgreSQL did not start";
  playd_test::NatsCluster nats(folder.path());
  ASSERT_TRUE(nats.start(3));
  std::vector<playd_test::ClusterNode> nodes(2);
  for (std::size_t i = 0; i < nodes.size(); ++i)
    ASSERT_TRUE(nodes[i].start(nats, "node" + std::to_string(i), folder.path(), database));
  playd_test::ClusterPlayer ann;
  playd_test::ClusterPlayer bo;
  ASSERT_TRUE(ann.signUp(nodes[0].port, "Ann"));
  ASSERT_TRUE(bo.signUp(nodes[1].port, "Bo"));

  Json::Value request = proto::makeRequest(proto::op::kPageLink, 0);
  request["kind"] = "invitations";
  const std::optional<Json::Value> reply = ann.client->call(request);
  ASSERT_TRUE(reply && (*reply)["ok"].asBool());
  const std::string url = (*reply)["url"].asString();
  const std::string prefix = "http://127.0.0.1:";
  ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
  const auto pagesPort = static_cast<unsigned short>(std::atoi(url.c_str() + prefix.size()));
  const std::string target = url.substr(url.find('/', prefix.size()));

  // Nodes announce their players every second.
  std::string invite;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (invite.empty() && std::chrono::steady_clock::now() < deadline) {
    invite = inviteLinkFor(httpGet(pagesPort, target), "Bo");
    if (invite.empty()) std::this_thread::sleep_for(200ms);
  }
  ASSERT_FALSE(invite.empty()) << httpGet(pagesPort, target);
  EXPECT_TRUE(inviteLinkFor(httpGet(pagesPort, target), "Ann").empty()) << "not oneself";

  EXPECT_NE(httpGet(pagesPort, invite).find("Invitation sent."), std::string::npos);
  const std::optional<Json::Value> invited = bo.client->nextEvent(5s);
  ASSERT_TRUE(invited);
  EXPECT_EQ((*invited)["ev"].asString(), proto::ev::kInvited);
  EXPECT_EQ((*invited)["name"].asString(), "Ann");

  // A node gone silent is no longer listed, nor its players.
  nodes[1].kill();
  bool gone = false;
  const auto silence = std::chrono::steady_clock::now() + 6s;
  while (!gone && std::chrono::steady_clock::now() < silence) {
    gone = inviteLinkFor(httpGet(pagesPort, target), "Bo").empty();
    if (!gone) std::this_thread::sleep_for(200ms);
  }
  EXPECT_TRUE(gone);
}

}  // namespace
