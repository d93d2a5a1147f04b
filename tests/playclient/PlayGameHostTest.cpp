// The mapping of the bridge's requests onto the service's protocol and of its replies
// and events back onto the bridge's events, against a fake link.
#include <gtest/gtest.h>
#include <json/json.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/playclient/CredentialFile.h"
#include "apps/playclient/PlayGameHost.h"
#include "services/protocol/FrameReader.h"
#include "tests/playclient/FakeServiceLink.h"
#include "tests/services/PlaydProcess.h"

namespace {

using playclient_test::FakeServiceLink;
using selvo::playclient::PlayGameHost;

// The parser's verdict is dropped, so text that isn't JSON shows up later, when an expectation on
// one of its keys fails.
Json::Value parse(const std::string& text) {
  Json::Value value;
  Json::Reader().parse(text, value);
  return value;
}

// StyledWriter spreads members over lines and ends with a newline, so the host is fed indented
// multi-line text, not a compact single line.
std::string request(const Json::Value& object) { return Json::StyledWriter().write(object); }

std::string command(const char* name) {
  Json::Value object(Json::objectValue);
  object["command"] = name;
  return request(object);
}

// Nothing answers by itself: a test passes a request through ask(), looks at the frames in
// link_.sent, then plays the service with reply() or event() and reads the outcome from events_.
// Both run in the calling thread, so effects can be checked as soon as the call returns.
class PlayGameHostTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(folder_.path().empty()); }

  void makeHost(const std::string& service = "127.0.0.1:27800") {
    // Without this, make_unique would build the new host while the old one still lived, two hosts
    // on one link_ and one credential file.
    host_.reset();
    // The options are copied here, so a test must change options_ before makeHost(). The service,
    // credential path and display name are overwritten below whatever the test put there.
    selvo::playclient::PlayGameHostOptions options = options_;
    options.service = service;
    options.credentialPath = credentialPath();
    options.displayName = "Ada";
    host_ = std::make_unique<PlayGameHost>(
        std::make_unique<FakeServiceLink>(link_), options,
        [this](const std::string& text) { events_.push_back(parse(text)); });
  }
  // The path stays the same for the whole test, so a second makeHost() finds the credential an
  // earlier host kept, as a restarted game would.
  std::string credentialPath() const { return folder_.path() + "/credentials.json"; }

  void ask(const std::string& text) { host_->kvPlayGameMessage(text); }
  // The service's answer to the last frame the client sent.
  void reply(Json::Value reply) {
    // The check guards back(), which is undefined on an empty vector. A failed ASSERT leaves only
    // this helper, and the test goes on after it.
    ASSERT_FALSE(link_.sent.empty());
    // The answer is tied to a request by echoing its id in "re". Only the newest frame can be
    // answered, so reply() has to come before another ask() that sends something.
    reply["re"] = link_.sent.back()["id"];
    // Success is the default; a refusal has to set "ok" to false before it is passed in.
    if (!reply.isMember("ok")) reply["ok"] = true;
    // The host handles the frame inside this call, so a follow-up it sends is already the last one
    // afterwards: answering a signin makes save_get the frame the next reply() answers.
    link_.listener->onFrame(reply);
  }
  // Events carry no "re" and need no earlier request, so unlike reply() this works with link_.sent
  // empty.
  void event(Json::Value event) { link_.listener->onFrame(event); }
  // Registers as a first sign-in and answers the cloud read with an empty save.
  // The service's answer to a first sign-in.
  static Json::Value signedIn() {
    Json::Value ok(Json::objectValue);
    ok["account"] = "acc-1";
    ok["name"] = "Ada";
    ok["credential"] = "secret-1";
    ok["session"] = "s1";
    return ok;
  }
  // Needs makeHost() first. The two replies go in this order because the host asks for the save
  // only once the sign-in is answered. Clearing both lists at the end lets tests count frames and
  // events from zero.
  void signIn() {
    ask(command("googlelogin"));
    reply(signedIn());
    Json::Value save(Json::objectValue);
    // The host remembers this version: the first save_put after signIn() names version 0.
    save["version"] = 0;
    save["value"] = "";
    reply(save);
    link_.sent.clear();
    events_.clear();
  }
  // With nothing sent this gives a null value, so a check on a key fails as an ordinary mismatch.
  Json::Value lastSent() const { return link_.sent.empty() ? Json::Value() : link_.sent.back(); }
  // The room data inside an "onsetdata" event, or the message inside "onmessage".
  static Json::Value inner(const Json::Value& event) { return parse(event["ret_msg"].asString()); }

  playd_test::TemporaryFolder folder_;
  selvo::playclient::PlayGameHostOptions options_;
  FakeServiceLink::State link_;
  std::vector<Json::Value> events_;
  // Declared last so that it is destroyed first: the link state, the event list its callback
  // writes to and the folder all outlive the host.
  std::unique_ptr<PlayGameHost> host_;
};

TEST_F(PlayGameHostTest, FirstSignInRegistersKeepsTheCredentialAndDeliversTheCloudSave) {
  makeHost();
  ask(command("googlelogin"));
  ASSERT_EQ(link_.sent.size(), 1u);
  EXPECT_EQ(lastSent()["op"], "signin");
  EXPECT_EQ(lastSent()["name"], "Ada");
  // The folder is new, so there is no credential to present, and the request registers by name.
  EXPECT_FALSE(lastSent().isMember("credential"));
  Json::Value ok(Json::objectValue);
  ok["account"] = "acc-1";
  ok["credential"] = "secret-1";
  ok["session"] = "s1";
  reply(ok);
  // The game hears of the sign-in at once, before the save has arrived; the save follows as an
  // event of its own.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "googlelogin");
  EXPECT_EQ(events_[0]["ret_code"], "0");
  EXPECT_EQ(lastSent()["op"], "save_get");

  Json::Value save(Json::objectValue);
  save["version"] = 4;
  save["value"] = R"({"m_win":10})";
  reply(save);
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[1]["command"], "onsetdata");
  // The payload is nested: "ret_msg" is a string holding JSON, and its "value" is again a string
  // holding the save's JSON, compared here as text.
  EXPECT_EQ(inner(events_[1])["setdatacom"], "checksavedata");
  EXPECT_EQ(inner(events_[1])["value"], R"({"m_win":10})");

  struct stat info {};
  ASSERT_EQ(::stat(credentialPath().c_str(), &info), 0);
  // The mask removes the file type bits from st_mode. 0600 leaves reading and writing to the owner
  // alone, which matters as the file holds the account's secret.
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  // A later start signs in with what was kept instead of registering again.
  makeHost();
  // link_ belongs to the fixture and still holds the first host's frames, so it is emptied before
  // the count below.
  link_.sent.clear();
  ask(command("googlelogin"));
  ASSERT_EQ(link_.sent.size(), 1u);
  EXPECT_EQ(lastSent()["account"], "acc-1");
  EXPECT_EQ(lastSent()["credential"], "secret-1");
  EXPECT_FALSE(lastSent().isMember("name"));
}

TEST_F(PlayGameHostTest, AnEmptyCloudStillRunsTheMergeSoTheLocalRecordIsUploaded) {
  makeHost();
  ask(command("googlelogin"));
  Json::Value ok(Json::objectValue);
  ok["account"] = "acc-1";
  ok["credential"] = "secret-1";
  reply(ok);
  Json::Value save(Json::objectValue);
  save["version"] = 0;
  save["value"] = "";
  reply(save);
  ASSERT_EQ(events_.size(), 2u);
  // The game receives an object without members, so it has valid JSON to merge its own record
  // into.
  EXPECT_EQ(inner(events_[1])["value"], "{}");
}

TEST_F(PlayGameHostTest, ARefusedSignInFailsAndKeepsNoCredential) {
  makeHost();
  ask(command("googlelogin"));
  Json::Value refused(Json::objectValue);
  refused["ok"] = false;
  refused["error"] = "rate_limited";
  reply(refused);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "googlelogin");
  EXPECT_EQ(events_[0]["ret_code"], "1");
  // Credentials are looked up by service, so this has to be the default address of makeHost();
  // with another one the check would pass without proving anything.
  EXPECT_FALSE(selvo::playclient::CredentialFile(credentialPath()).read("127.0.0.1:27800"));
}

TEST_F(PlayGameHostTest, ABusySignInIsAskedAgainAfterGrowingPausesThenFails) {
  Json::Value busy(Json::objectValue);
  busy["ok"] = false;
  busy["error"] = "busy";
  makeHost();
  ask(command("googlelogin"));
  // Each reply answers the newest sign-in, so three of them lead to three repeats: with the first
  // request that makes four frames. The pauses grow by 500 each time, and the fake link records
  // them without making the test wait.
  for (int i = 0; i < 3; ++i) reply(busy);
  EXPECT_EQ(link_.delays, (std::vector<int>{500, 1000, 1500}));
  ASSERT_EQ(link_.sent.size(), 4u);
  for (const Json::Value& sent : link_.sent) EXPECT_EQ(sent["op"], "signin");
  EXPECT_TRUE(events_.empty()) << "no answer while it asks again";
  // The fourth refusal uses up the repeats: the game gets its single failure answer and no fifth
  // frame goes out.
  reply(busy);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["ret_code"], "1");
  EXPECT_EQ(link_.sent.size(), 4u);

  // One busy answer, then the service has room: signed in as usual.
  link_.sent.clear();
  link_.delays.clear();
  events_.clear();
  // A new host starts with its repeats unused. The failed attempt kept no credential, so this one
  // registers again.
  makeHost();
  ask(command("googlelogin"));
  reply(busy);
  reply(signedIn());
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["ret_code"], "0");
  EXPECT_EQ(lastSent()["op"], "save_get");
}

TEST_F(PlayGameHostTest, RequestsBecomeTheirProtocolRequests) {
  struct Case {
    const char* name;
    Json::Value request;
    const char* op;  // nullptr: nothing is sent
    // Just the keys listed here are compared; a frame may carry others, such as its id, without
    // failing the case.
    std::vector<std::pair<const char*, Json::Value>> keys;
  };
  auto with = [](const char* name, std::vector<std::pair<const char*, Json::Value>> keys) {
    Json::Value object(Json::objectValue);
    object["command"] = name;
    for (auto& [key, value] : keys) object[key] = value;
    return object;
  };
  // One host runs through the rows in order, so state left by one is met by the next. The value
  // 5000000000 exceeds the 32-bit maximum of 2147483647 and shows that scores pass without being
  // narrowed. Board 4 has no counterpart in the protocol and sends nothing.
  const std::vector<Case> cases = {
      {"startmatch", with("startmatch", {}), "match", {}},
      {"leavematch", with("leavematch", {}), "leave", {}},
      {"sendmessage",
       with("sendmessage", {{"ret_msg", "{\n \"command\" : \"x\"\n}\n"}}),
       "send",
       {{"text", "{\n \"command\" : \"x\"\n}\n"}, {"reliable", true}}},
      {"sendmessage_unreliable",
       with("sendmessage_unreliable", {{"ret_msg", "pos"}}),
       "send",
       {{"text", "pos"}, {"reliable", false}}},
      {"changeleaderboard1",
       with("changeleaderboard1", {{"value", 1200}}),
       "board_submit",
       {{"board", 1}, {"value", 1200}}},
      {"changeleaderboard2",
       with("changeleaderboard2", {{"value", 7}}),
       "board_submit",
       {{"board", 2}, {"value", 7}}},
      {"changeleaderboard3",
       with("changeleaderboard3", {{"value", Json::Int64{5000000000}}}),
       "board_submit",
       {{"board", 3}, {"value", Json::Int64{5000000000}}}},
      {"changeleaderboard4", with("changeleaderboard4", {{"value", 1}}), nullptr, {}},
      {"unlockachivement",
       with("unlockachivement", {{"value", "ach_win_10"}, {"subvalue", 10}}),
       "achievement",
       {{"achievement", "ach_win_10"}, {"steps", 10}, {"unlock", true}}},
      {"changejavadata",
       with("changejavadata", {{"value", "{\"m_win\":1}"}}),
       "save_put",
       {{"version", 0}, {"value", "{\"m_win\":1}"}}},
      {"gamestart", with("gamestart", {}), nullptr, {}},
      {"googleinviteedok without an invitation", with("googleinviteedok", {}), nullptr, {}},
      {"not json", Json::Value("not json"), nullptr, {}},
  };
  makeHost();
  signIn();
  // In a room, so the room's traffic goes out.
  Json::Value setmy(Json::objectValue);
  setmy["ev"] = "setmy";
  event(setmy);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    link_.sent.clear();
    events_.clear();
    // The "not json" row is passed raw. Sent through request() it would come out in quotes, which
    // is valid JSON, and the unparsable case would go untested.
    ask(c.request.isString() ? c.request.asString() : request(c.request));
    EXPECT_TRUE(events_.empty());
    // A null op has to leave the loop here, before it is compared with a frame's "op".
    if (!c.op) {
      EXPECT_TRUE(link_.sent.empty());
      continue;
    }
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(lastSent()["op"], c.op);
    for (const auto& [key, value] : c.keys) EXPECT_EQ(lastSent()[key], value) << key;
  }
}

TEST_F(PlayGameHostTest, ServiceEventsBecomeTheBridgesEvents) {
  struct Case {
    Json::Value event;
    const char* command;
    // The keys expected in the room data or message of the event.
    std::vector<std::pair<const char*, const char*>> inner;
  };
  auto ev = [](const char* name, std::vector<std::pair<const char*, const char*>> keys) {
    Json::Value object(Json::objectValue);
    object["ev"] = name;
    // The number is the same in all these events, and the test expects each one to be delivered
    // nonetheless.
    object["seq"] = 1;
    for (auto& [key, value] : keys) object[key] = value;
    return object;
  };
  const std::vector<std::pair<const char*, const char*>> record = {
      {"name", "Bo"}, {"realname", "Bo"}, {"id", "acc-2"}, {"parid", "q1"}};
  // Takes its argument by value and appends the record's keys, so a row spells out only what the
  // bridge adds, such as "setdatacom", and still checks that the player's record came through
  // whole.
  auto plus = [&](std::vector<std::pair<const char*, const char*>> more) {
    more.insert(more.end(), record.begin(), record.end());
    return more;
  };
  const std::vector<Case> cases = {
      {ev("setmy", record), "onsetdata", plus({{"setdatacom", "setmy"}})},
      {ev("sendmydata", record), "onmessage", plus({{"command", "sendmydata"}})},
      {ev("setopp", {{"name", "Bo"}}), "onsetdata", {{"setdatacom", "setopp"}, {"name", "Bo"}}},
      {ev("myoutend", {}), "onsetdata", {{"setdatacom", "myoutend"}}},
      {ev("oppout", {}), "onsetdata", {{"setdatacom", "oppout"}}},
      {ev("disconroom", {}), "onsetdata", {{"setdatacom", "disconroom"}}},
  };
  makeHost();
  signIn();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.event["ev"].asString());
    events_.clear();
    event(c.event);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0]["command"], c.command);
    const Json::Value data = inner(events_[0]);
    for (const auto& [key, value] : c.inner) EXPECT_EQ(data[key], value) << key;
  }

  // The opponent's messages reach the core as they were sent.
  events_.clear();
  event(ev("message", {{"text", "{\n \"command\" : \"msg_main_init\"\n}\n"}}));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "onmessage");
  // Compared as raw text, not parsed: reading and rewriting the message could change its spacing
  // and still look equal as JSON.
  EXPECT_EQ(events_[0]["ret_msg"], "{\n \"command\" : \"msg_main_init\"\n}\n");

  events_.clear();
  event(ev("match_expired", {}));
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "onerror");
  // Only the presence of a text is required, so its wording can change freely.
  EXPECT_FALSE(events_[0]["ret_msg"].asString().empty());
}

TEST_F(PlayGameHostTest, AStaleSaveIsRetriedOnceWithTheStoredVersion) {
  makeHost();
  signIn();
  Json::Value save(Json::objectValue);
  save["command"] = "changejavadata";
  save["value"] = "{\"m_win\":2}";
  ask(request(save));
  Json::Value stale(Json::objectValue);
  stale["ok"] = false;
  stale["error"] = "stale";
  stale["version"] = 6;
  reply(stale);
  // The versions run 0, 6, 7: the first save_put names 0 from signIn(), the refusal names 6, and
  // the host repeats the same value with 6.
  ASSERT_EQ(link_.sent.size(), 2u);
  EXPECT_EQ(lastSent()["op"], "save_put");
  EXPECT_EQ(lastSent()["version"], 6);
  EXPECT_EQ(lastSent()["value"], "{\"m_win\":2}");
  stale["version"] = 7;
  reply(stale);
  // The second refusal is not followed by a third try, which keeps two writers from chasing each
  // other's versions without end. The game isn't told, but 7 is remembered for the next save.
  EXPECT_EQ(link_.sent.size(), 2u);
  EXPECT_TRUE(events_.empty());

  // The next save starts from the version the service last named.
  ask(request(save));
  EXPECT_EQ(lastSent()["version"], 7);
}

TEST_F(PlayGameHostTest, PagesOpenThroughASignedLinkOrAnswerWithAnError) {
  const std::vector<std::pair<const char*, const char*>> pages = {
      {"googleleaderboard", "leaderboards"},
      {"googleachivement", "achievements"},
      {"googleinvite", "invitations"},
      {"googleinviteview", "invitations"}};
  std::vector<std::string> opened;
  // Set before makeHost(), which copies the options; the lambda holds a reference, so clearing the
  // list in the loop works on the one it fills.
  options_.openPage = [&](const std::string& url) { opened.push_back(url); };
  makeHost();
  signIn();
  for (const auto& [page, kind] : pages) {
    SCOPED_TRACE(page);
    link_.sent.clear();
    opened.clear();
    ask(command(page));
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(lastSent()["op"], "page_link");
    EXPECT_EQ(lastSent()["kind"], kind);
    Json::Value link(Json::objectValue);
    link["url"] = std::string("http://127.0.0.1:1/") + kind + "?t=x";
    reply(link);
    // The page opens only after the reply, with the service's address passed on unchanged, and
    // exactly once.
    EXPECT_EQ(opened, std::vector<std::string>{link["url"].asString()});
    EXPECT_TRUE(events_.empty());
  }
  // A service without pages.
  ask(command("googleleaderboard"));
  Json::Value refused(Json::objectValue);
  refused["ok"] = false;
  refused["error"] = "no_pages";
  reply(refused);
  // The count is one because each pass of the loop ended with events_ empty.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "onerror");
}

TEST_F(PlayGameHostTest, AnInvitationIsReportedAndTheGamesAcknowledgementAnswersIt) {
  struct Case {
    bool atSignIn;
    const char* reported;
    const char* acknowledgement;
  };
  for (const Case& c : {Case{false, "googleinviteed", "googleinviteedok"},
                        Case{true, "gcminviteed", "gcminviteedok"}}) {
    SCOPED_TRACE(c.reported);
    options_.acceptInvitations = true;
    // The second pass finds the credential the first one kept and signs in by account; signIn()
    // answers either form.
    makeHost();
    signIn();
    Json::Value invited(Json::objectValue);
    invited["ev"] = "invited";
    invited["seq"] = 0;
    invited["invitation"] = 9;
    invited["from"] = "acc-2";
    invited["name"] = "Bo";
    // This flag alone decides which of the two event names the game sees, and each has its own
    // acknowledgement command.
    invited["at_signin"] = c.atSignIn;
    event(invited);
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0]["command"], c.reported);
    ask(command(c.acknowledgement));
    // signIn() emptied the list, so a count of one also shows that reporting the invitation sent
    // nothing by itself: the answer waits for the game.
    ASSERT_EQ(link_.sent.size(), 1u);
    EXPECT_EQ(lastSent()["op"], "invite_answer");
    EXPECT_EQ(lastSent()["invitation"], 9);
    EXPECT_EQ(lastSent()["accept"], true);
    // Acknowledged once: a second acknowledgement has nothing to answer.
    ask(command(c.acknowledgement));
    EXPECT_EQ(link_.sent.size(), 1u);
  }
}

TEST_F(PlayGameHostTest, AnInvitingPlayersBattleRequestInvitesAndReportsARefusal) {
  options_.inviteName = "Bo";
  makeHost();
  signIn();
  ask(command("startmatch"));
  ASSERT_EQ(link_.sent.size(), 1u);
  // The same "startmatch" sends "match" when no invite name is set; here the name turns it into an
  // invitation.
  EXPECT_EQ(lastSent()["op"], "invite");
  EXPECT_EQ(lastSent()["to"], "Bo");
  Json::Value refused(Json::objectValue);
  refused["ok"] = false;
  refused["error"] = "no_player";
  reply(refused);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "onerror");
}

TEST_F(PlayGameHostTest, AMatchWithoutSignInAnswersWithAnError) {
  makeHost();
  for (const char* page : {"googleleaderboard", "startmatch"}) {
    SCOPED_TRACE(page);
    events_.clear();
    ask(command(page));
    ASSERT_EQ(events_.size(), 1u);
    EXPECT_EQ(events_[0]["command"], "onerror");
  }
  // Checked after both requests: they are refused locally, without a frame reaching the link.
  EXPECT_TRUE(link_.sent.empty());
}

TEST_F(PlayGameHostTest, ALostConnectionResumesTheSessionAndKeepsTheRoomsOrder) {
  makeHost();
  signIn();
  Json::Value setmy(Json::objectValue);
  setmy["ev"] = "setmy";
  event(setmy);
  events_.clear();
  link_.listener->onLinkDown();
  // The host asks to resume inside onLinkDown(), with no request from the game.
  ASSERT_EQ(link_.sent.size(), 1u);
  EXPECT_EQ(lastSent()["op"], "resume");
  EXPECT_EQ(lastSent()["session"], "s1");
  // While the session comes back, reliable messages wait and unreliable ones are dropped.
  Json::Value message(Json::objectValue);
  message["command"] = "sendmessage";
  message["ret_msg"] = "kept";
  ask(request(message));
  message["command"] = "sendmessage_unreliable";
  message["ret_msg"] = "dropped";
  ask(request(message));
  // Still only the resume frame. This also matters for reply() below, which answers the last frame
  // and so must find the resume there.
  EXPECT_EQ(link_.sent.size(), 1u);
  Json::Value resumed(Json::objectValue);
  // Tells the host that the room survived the outage, so the waiting message still has somewhere
  // to go.
  resumed["in_room"] = true;
  reply(resumed);
  // The resume and the kept message make two; the unreliable one is not sent late. The game
  // receives no event, so the outage passes unnoticed.
  ASSERT_EQ(link_.sent.size(), 2u);
  EXPECT_EQ(lastSent()["op"], "send");
  EXPECT_EQ(lastSent()["text"], "kept");
  EXPECT_TRUE(events_.empty());
}

TEST_F(PlayGameHostTest, ASessionPastResumingEndsTheRoomAndSignsInAgainForTheNextMatch) {
  makeHost();
  signIn();
  Json::Value setmy(Json::objectValue);
  setmy["ev"] = "setmy";
  event(setmy);
  events_.clear();
  link_.listener->onLinkDown();
  Json::Value gone(Json::objectValue);
  gone["ok"] = false;
  gone["error"] = "no_session";
  reply(gone);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(inner(events_[0])["setdatacom"], "disconroom");

  // The core still counts the player signed in: the match waits for a fresh sign-in.
  link_.sent.clear();
  ask(command("startmatch"));
  ASSERT_EQ(link_.sent.size(), 1u);
  // The sign-in goes out in place of "match", and with the stored credential, so the player
  // returns to the same account instead of registering a new one.
  EXPECT_EQ(lastSent()["op"], "signin");
  EXPECT_EQ(lastSent()["credential"], "secret-1");
  // That sign-in cannot reach the service either: the match ends in an error, and the
  // silent sign-in says nothing of its own.
  events_.clear();
  link_.listener->onLinkDown();
  // A single event proves both halves: the match reports its failure, and no "googlelogin" result
  // appears for a sign-in the game never asked for.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "onerror");
}

TEST_F(PlayGameHostTest, AResumeThatCannotConnectEndsTheRoom) {
  makeHost();
  signIn();
  Json::Value setmy(Json::objectValue);
  setmy["ev"] = "setmy";
  event(setmy);
  events_.clear();
  link_.listener->onLinkDown();
  // The first call starts a resume; the second arrives while that is unanswered and means the
  // attempt failed. The room ends once, with no further event.
  link_.listener->onLinkDown();
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(inner(events_[0])["setdatacom"], "disconroom");
}

TEST_F(PlayGameHostTest, SignOutDropsTheSession) {
  makeHost();
  signIn();
  ask(command("googlelogout"));
  // The count is exact, so signing out closes the link once.
  EXPECT_EQ(link_.closes, 1);
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0]["command"], "googlelogout");
  EXPECT_EQ(events_[0]["ret_code"], "0");
}

// A cluster's nodes given in another order, or one of them alone, are the same service:
// the game signs in to the account it registered through the first list.
TEST_F(PlayGameHostTest, AnotherListOfTheSameNodesSignsInToTheSameAccount) {
  makeHost("127.0.0.1:7000,127.0.0.1:7001");
  signIn();
  // One entry reverses the list and one names a single node, so a credential found only by
  // comparing the whole service text would be missed in both.
  for (const char* service : {"127.0.0.1:7001,127.0.0.1:7000", "127.0.0.1:7001"}) {
    SCOPED_TRACE(service);
    makeHost(service);
    link_.sent.clear();
    // The request is left unanswered, so no pass stores a credential under its own list: both rely
    // on the one kept through the first list.
    ask(command("googlelogin"));
    EXPECT_EQ(lastSent()["account"], "acc-1");
    EXPECT_EQ(lastSent()["credential"], "secret-1");
    EXPECT_FALSE(lastSent().isMember("name"));
  }
}

}  // namespace
