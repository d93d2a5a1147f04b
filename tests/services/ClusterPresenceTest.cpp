// Who is online, across a cluster: a node's invitations page lists the players signed in
// on the other nodes too, and its invite link reaches them there.
#include <gtest/gtest.h>

#include <thread>

#include "services/protocol/Messages.h"
#include "tests/services/ClusterPlayer.h"
#include "tests/services/HttpGet.h"
#include "tests/services/NatsCluster.h"
#include "tests/services/PlaydProcess.h"

namespace {

using namespace std::chrono_literals;
namespace proto = selvo::protocol;

// The body of one GET on 127.0.0.1.
std::string httpGet(unsigned short port, const std::string& target) {
  return playd_test::httpGet(port, target).body;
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
