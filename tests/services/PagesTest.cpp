// The player's pages: signed links, what a page shows and does, and the HTTP listener.
#include <gtest/gtest.h>

#include "services/playd/LinkSigner.h"
#include "services/playd/Pages.h"
#include "tests/services/HttpGet.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/ServiceHarness.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using namespace std::chrono_literals;
using playd_test::RecordingLink;
using selvo::playd::LinkSigner;

constexpr std::int64_t kNow = 1'800'000'000;

TEST(LinkSignerTest, OnlyAnUntouchedUnexpiredTokenIsAccepted) {
  const LinkSigner signer;
  ASSERT_TRUE(signer.valid());
  const std::string token = signer.sign("a1234", "leaderboards", kNow + 60);
  const auto claim = signer.verify(token, kNow);
  ASSERT_TRUE(claim.has_value());
  EXPECT_EQ(claim->accountId, "a1234");
  EXPECT_EQ(claim->kind, "leaderboards");

  std::string flipped = token;
  flipped.back() = flipped.back() == '0' ? '1' : '0';
  const std::string mac = token.substr(token.rfind('.'));
  const LinkSigner otherProcess;
  const struct {
    std::string token;
    std::int64_t now;
    const char* why;
  } refused[] = {
      {token, kNow + 60, "at its expiry"},
      {token, kNow + 3600, "long expired"},
      {flipped, kNow, "one digit of the code changed"},
      {"a9999.leaderboards." + std::to_string(kNow + 60) + mac, kNow, "another account"},
      {"a1234.invitations." + std::to_string(kNow + 60) + mac, kNow, "another page"},
      {"a1234.leaderboards." + std::to_string(kNow + 6000) + mac, kNow, "a later expiry"},
      {otherProcess.sign("a1234", "leaderboards", kNow + 60), kNow, "another process's secret"},
      {"", kNow, "empty"},
      {"a1234.leaderboards.x" + mac, kNow, "an expiry that is no number"},
      {"a1234.leaderboards.99999999999999999999999" + mac, kNow, "an expiry too long"},
      {token + ".x", kNow, "a part too many"},
      {"....", kNow, "dots only"},
  };
  for (const auto& testCase : refused)
    EXPECT_FALSE(signer.verify(testCase.token, testCase.now).has_value()) << testCase.why;
}

TEST(HtmlEscapeTest, EveryCharacterThatCouldOpenMarkupIsEscaped) {
  EXPECT_EQ(selvo::playd::htmlEscape("<a href=\"x\">&'</a> plain"),
            "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt; plain");
}

class PagesTest : public playd_test::ServiceHarness {
 protected:
  void SetUp() override {
    ServiceHarness::SetUp();
    pages_ = std::make_unique<selvo::playd::Pages>(*service_, signer_);
    evilId_ = signIn(evil_, kEvilName)["account"].asString();
    guestId_ = signIn(guest_, "Guest")["account"].asString();
  }
  std::string link(const std::string& accountId, const std::string& kind,
                   const std::string& rest = std::string()) {
    return "/" + kind + rest + (rest.empty() ? "?" : "&") +
           "t=" + signer_.sign(accountId, kind, kNow + 300);
  }

  static constexpr const char* kEvilName = "<script>alert('x')</script>&\"";
  LinkSigner signer_;
  std::unique_ptr<selvo::playd::Pages> pages_;
  RecordingLink evil_;
  RecordingLink guest_;
  std::string evilId_;
  std::string guestId_;
};

TEST_F(PagesTest, LeaderboardsShowThePlayersOwnRankWithEveryNameEscaped) {
  ASSERT_TRUE(store_->submitScore(2, evilId_, 7, 1));
  ASSERT_TRUE(store_->submitScore(2, guestId_, 9, 1));
  const selvo::playd::PageResponse page = pages_->serve(link(evilId_, "leaderboards"), kNow);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.body.find("<script"), std::string::npos);
  EXPECT_NE(page.body.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;"),
            std::string::npos);
  EXPECT_NE(page.body.find("Your rank: 2 (7)"), std::string::npos) << page.body;
  EXPECT_NE(page.body.find("Battle wins"), std::string::npos);
}

TEST_F(PagesTest, AchievementsListTheLinkOwnersOnly) {
  ASSERT_TRUE(store_->advanceAchievement(evilId_, "first_win", 1, true));
  ASSERT_TRUE(store_->advanceAchievement(guestId_, "<guest_only>", 3, false));
  const selvo::playd::PageResponse page = pages_->serve(link(evilId_, "achievements"), kNow);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("first_win"), std::string::npos);
  EXPECT_NE(page.body.find("unlocked"), std::string::npos);
  EXPECT_EQ(page.body.find("guest_only"), std::string::npos);
}

TEST_F(PagesTest, ALinkIsRefusedOutsideItsKindItsTimeOrWithoutIt) {
  const std::string leaderboards = link(evilId_, "leaderboards");
  const struct {
    std::string target;
    std::int64_t now;
  } refused[] = {
      {leaderboards, kNow + 300},
      {"/achievements" + leaderboards.substr(leaderboards.find('?')), kNow},
      {"/invitations/invite?to=" + guestId_ + "&" + leaderboards.substr(14), kNow},
      {"/leaderboards", kNow},
      {"/leaderboards?t=", kNow},
  };
  for (const auto& testCase : refused)
    EXPECT_EQ(pages_->serve(testCase.target, testCase.now).status, 403) << testCase.target;
  EXPECT_TRUE(guest_.eventNames().empty()) << "a refused link acts on nobody";
}

TEST_F(PagesTest, TheInvitationsPageInvitesAnOnlinePlayerAndAcceptsForTheLinkOwner) {
  const selvo::playd::PageResponse list = pages_->serve(link(guestId_, "invitations"), kNow);
  EXPECT_NE(list.body.find("&lt;script&gt;"), std::string::npos) << "online names, escaped";
  EXPECT_EQ(list.body.find("<script"), std::string::npos);

  const selvo::playd::PageResponse sent =
      pages_->serve(link(evilId_, "invitations", "/invite?to=" + guestId_), kNow);
  EXPECT_NE(sent.body.find("Invitation sent."), std::string::npos) << sent.body;
  ASSERT_EQ(guest_.eventNames(), std::vector<std::string>{"invited"});
  const std::string invitation = std::to_string(guest_.events()[0]["invitation"].asInt64());

  const std::string answer = "/answer?invitation=" + invitation + "&accept=1";
  EXPECT_NE(pages_->serve(link(evilId_, "invitations", answer), kNow).body.find("no_invitation"),
            std::string::npos)
      << "the inviter's link cannot accept for the invitee";
  const selvo::playd::PageResponse accepted =
      pages_->serve(link(guestId_, "invitations", answer), kNow);
  EXPECT_NE(accepted.body.find("Accepted"), std::string::npos) << accepted.body;
  EXPECT_EQ(evil_.eventNames(), (std::vector<std::string>{"setmy", "sendmydata", "setopp"}));
}

using playd_test::HttpAnswer;
using playd_test::httpGet;

TEST(PlaydPagesTest, APageLinkOpensOverHttpAndAForgedOneIsForbidden) {
  playd_test::TemporaryFolder folder;
  playd_test::PlaydProcess server;
  ASSERT_TRUE(server.start(folder.path()));
  playd_test::TestClient client;
  ASSERT_TRUE(client.connect(server.port()));
  ASSERT_TRUE(playd_test::registerPlayer(client, "<i>Page</i>"));
  Json::Value request = proto::makeRequest(proto::op::kPageLink, 0);
  request["kind"] = "nonsense";
  EXPECT_EQ((*client.call(request))["error"].asString(), proto::err::kBadRequest);
  request["kind"] = "invitations";
  const auto reply = client.call(request);
  ASSERT_TRUE(reply && (*reply)["ok"].asBool());
  const std::string url = (*reply)["url"].asString();
  const std::string prefix = "http://127.0.0.1:";
  ASSERT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
  const auto port = static_cast<unsigned short>(std::atoi(url.c_str() + prefix.size()));
  const std::string target = url.substr(url.find('/', prefix.size()));

  const HttpAnswer page = httpGet(port, target);
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("<h1>Invitations</h1>"), std::string::npos) << page.body;
  std::string forged = target;
  forged.back() = forged.back() == 'a' ? 'b' : 'a';
  EXPECT_EQ(httpGet(port, forged).status, 403);
  EXPECT_EQ(httpGet(port, "/leaderboards").status, 403);
  client.disconnect();
  EXPECT_EQ(server.stop(), 0);
}

}  // namespace
