// Invitations on the service's rules: who may answer, what the invitee's game hears and
// when, and the room an accepted invitation makes.
#include <gtest/gtest.h>

#include "tests/services/ServiceHarness.h"

namespace {

namespace proto = selvo::protocol;
using namespace std::chrono_literals;
using playd_test::RecordingLink;

// Each test starts with Host and Guest signed in on links that record what the service sends them.
// Time moves by tick(), not by waiting, so expiry can be tested to the second.
class InvitationTest : public playd_test::ServiceHarness {
 protected:
  selvo::playd::ServiceSettings settings() const override {
    selvo::playd::ServiceSettings custom;
    // Set here so that the ticks in the tests can be counted against a known lifetime.
    custom.invitationLifetime = 20s;
    return custom;
  }
  void SetUp() override {
    ServiceHarness::SetUp();
    hostId_ = signIn(host_, "Host")["account"].asString();
    // The whole reply is kept, since a later sign-in needs both the account and the credential
    // from it.
    guestReply_ = signIn(guest_, "Guest");
  }
  // `to` may be a player's name or an account id.
  Json::Value invite(RecordingLink& from, const std::string& to) {
    Json::Value request = proto::makeRequest(proto::op::kInvite, 0);
    request["to"] = to;
    return call(from, request);
  }
  Json::Value answer(RecordingLink& link, const Json::Value& invitation, bool accept) {
    Json::Value request = proto::makeRequest(proto::op::kInviteAnswer, 0);
    // The id is passed on as the JSON value it came as, so its type is kept.
    request["invitation"] = invitation;
    request["accept"] = accept;
    return call(link, request);
  }
  // The invitation id sent to Guest, checked for what the invitee's game needs.
  Json::Value invitedGuest() {
    // EXPECT lets the function go on to return a value; after a refusal that value is null.
    const Json::Value reply = invite(host_, "Guest");
    EXPECT_TRUE(reply["ok"].asBool()) << reply.toStyledString();
    return reply["invitation"];
  }

  RecordingLink host_;
  RecordingLink guest_;
  std::string hostId_;
  Json::Value guestReply_;
};

TEST_F(InvitationTest, TheLiveInviteeHearsAtOnceAndAcceptingMakesARoomWithTheHostFirst) {
  const Json::Value invitation = invitedGuest();
  ASSERT_EQ(guest_.eventNames(), std::vector<std::string>{"invited"});
  const Json::Value event = guest_.events().back();
  EXPECT_EQ(event["invitation"], invitation);
  EXPECT_EQ(event["from"].asString(), hostId_);
  EXPECT_EQ(event["name"].asString(), "Host");
  EXPECT_FALSE(event["at_signin"].asBool()) << "a running game maps this to googleinviteed";
  // Cleared so that the room's events start at index 0 for the guest, as they do for the host.
  guest_.frames.clear();

  ASSERT_TRUE(answer(guest_, invitation, true)["ok"].asBool());
  for (RecordingLink* side : {&host_, &guest_}) {
    const std::vector<Json::Value> events = side->events();
    ASSERT_EQ(side->eventNames(), (std::vector<std::string>{"setmy", "sendmydata", "setopp"}));
    // Numbering starts at 1 on each side, so the invitation Guest heard earlier must not have used
    // up a number.
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(events[i]["seq"].asInt64(), int(i) + 1);
  }
  const Json::Value hostOwn = host_.events()[0];
  const Json::Value guestOwn = guest_.events()[0];
  EXPECT_EQ(hostOwn["room"], guestOwn["room"]);
  EXPECT_EQ(hostOwn["id"].asString(), hostId_);
  EXPECT_EQ(hostOwn["parid"].asString().front(), 'p') << "the host is the room's first side";
  EXPECT_EQ(guestOwn["parid"].asString().front(), 'q');
  // Index 2 is setopp, which carries the other player's name, so the names are crossed.
  EXPECT_EQ(host_.events()[2]["name"].asString(), "Guest");
  EXPECT_EQ(guest_.events()[2]["name"].asString(), "Host");
}

TEST_F(InvitationTest, OnlyTheInviteeCanAnswer) {
  RecordingLink third;
  signIn(third, "Third");
  const Json::Value invitation = invitedGuest();
  // The host is tried too: having sent the invitation gives no right to answer it. None of these
  // four refusals may use it up, since the guest's answer below still has to work.
  for (RecordingLink* other : {&third, &host_}) {
    EXPECT_EQ(answer(*other, invitation, true)["error"].asString(), proto::err::kNoInvitation);
    EXPECT_EQ(answer(*other, invitation, false)["error"].asString(), proto::err::kNoInvitation);
  }
  EXPECT_TRUE(third.eventNames().empty());
  EXPECT_TRUE(host_.eventNames().empty()) << "nothing was decided for the host";
  ASSERT_TRUE(answer(guest_, invitation, true)["ok"].asBool());
  // The three events of a new room: setmy, sendmydata and setopp.
  EXPECT_EQ(host_.eventNames().size(), 3u);
  EXPECT_EQ(answer(guest_, invitation, true)["error"].asString(), proto::err::kNoInvitation)
      << "an invitation is used once";
}

TEST_F(InvitationTest, AnUnansweredInvitationExpiresAndTheHostIsTold) {
  const Json::Value invitation = invitedGuest();
  // One second short of the 20 s lifetime nothing has happened yet; the next tick reaches it
  // exactly, and that is enough to expire.
  tick(19s);
  EXPECT_TRUE(host_.eventNames().empty());
  tick(1s);
  ASSERT_EQ(host_.eventNames(), std::vector<std::string>{"invite_ended"});
  EXPECT_EQ(host_.events().back()["reason"].asString(), "expired");
  EXPECT_EQ(answer(guest_, invitation, true)["error"].asString(), proto::err::kNoInvitation);
  // The guest is not told of the expiry: the list still holds only the first event.
  EXPECT_EQ(guest_.eventNames(), std::vector<std::string>{"invited"});
}

TEST_F(InvitationTest, ADeclineTellsTheHostAndMakesNoRoom) {
  const Json::Value invitation = invitedGuest();
  ASSERT_TRUE(answer(guest_, invitation, false)["ok"].asBool());
  ASSERT_EQ(host_.eventNames(), std::vector<std::string>{"invite_ended"});
  EXPECT_EQ(host_.events().back()["reason"].asString(), "declined");
  // No setmy follows for either player, which is how the test sees that there is no room.
  EXPECT_EQ(guest_.eventNames(), std::vector<std::string>{"invited"});
}

TEST_F(InvitationTest, AGameStartedLaterHearsOfTheInvitationAfterItsSignInReply) {
  Json::Value again = proto::makeRequest(proto::op::kSignIn, 0);
  again["account"] = guestReply_["account"];
  again["credential"] = guestReply_["credential"];
  // From here the guest has no connection. The 20 s pass before the invitation is sent, so they
  // take nothing from its lifetime.
  service_->linkGone(guest_, now_);
  tick(20s);
  const Json::Value invitation = invite(host_, guestReply_["account"].asString())["invitation"];
  ASSERT_TRUE(invitation.isInt64()) << "an account id reaches a player who is not playing";

  RecordingLink later;
  ASSERT_TRUE(call(later, again)["ok"].asBool());
  // `frames` holds replies as well as events in the order they were sent, so the indexes below
  // prove that the sign-in reply went out before the invitation.
  ASSERT_EQ(later.frames.size(), 2u);
  EXPECT_TRUE(later.frames[0].isMember("re"));
  EXPECT_EQ(later.frames[1]["ev"].asString(), "invited");
  EXPECT_TRUE(later.frames[1]["at_signin"].asBool()) << "a new game maps this to gcminviteed";
  ASSERT_TRUE(answer(later, invitation, true)["ok"].asBool());
  EXPECT_EQ(host_.eventNames(), (std::vector<std::string>{"setmy", "sendmydata", "setopp"}));
}

TEST_F(InvitationTest, AcceptingTakesBothPlayersOutOfTheQuickMatchQueue) {
  // Nobody else is queued, so the host's ticket is still waiting when the invitation is accepted.
  op(host_, proto::op::kMatch);
  const Json::Value invitation = invitedGuest();
  ASSERT_TRUE(answer(guest_, invitation, true)["ok"].asBool());
  RecordingLink late;
  signIn(late, "Late");
  op(late, proto::op::kMatch);
  EXPECT_TRUE(late.eventNames().empty()) << "the host's old ticket must not pair again";
  // Still the three events of the invitation's room; a second pairing would have added more.
  EXPECT_EQ(host_.eventNames().size(), 3u);
}

TEST_F(InvitationTest, InvitesThatCannotBeDeliveredAreRefused) {
  // A second player called Guest makes that name ambiguous.
  RecordingLink twin;
  signIn(twin, "Guest");
  // In order: an unknown name, a name two players share, the host's own name, an empty text, and
  // one of 65 characters.
  const struct {
    std::string to;
    const char* error;
  } cases[] = {
      {"Nobody", proto::err::kNoPlayer},
      {"Guest", proto::err::kAmbiguousName},
      {"Host", proto::err::kBadRequest},
      {"", proto::err::kBadRequest},
      {std::string(65, 'x'), proto::err::kBadRequest},
  };
  for (const auto& testCase : cases)
    EXPECT_EQ(invite(host_, testCase.to)["error"].asString(), testCase.error) << testCase.to;
  EXPECT_TRUE(invite(host_, guestReply_["account"].asString())["ok"].asBool())
      << "an account id is exact where a name is not";
}

TEST_F(InvitationTest, AnInviteeAlreadyInARoomIsBusy) {
  RecordingLink third;
  signIn(third, "Third");
  // Third waits in the queue and Guest's request pairs with it, which puts the guest in a room
  // before the invitation comes.
  op(third, proto::op::kMatch);
  op(guest_, proto::op::kMatch);
  guest_.frames.clear();
  // The invitation itself is still accepted for a player in a room; only the attempt to accept it
  // is refused as busy.
  const Json::Value invitation = invitedGuest();
  EXPECT_EQ(answer(guest_, invitation, true)["error"].asString(), proto::err::kBusy);
  // The refused accept also ends the invitation, and the host hears of that and of no room.
  EXPECT_EQ(host_.eventNames(), std::vector<std::string>{"invite_ended"});
}

}  // namespace
