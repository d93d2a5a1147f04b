// The service's rules on a fake connection and a clock the test moves by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "services/playd/ClientLink.h"
#include "services/playd/PlayService.h"
#include "services/playd/store/SqliteStore.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"

namespace {

namespace proto = selvo::protocol;
using selvo::playd::PlayService;
using namespace std::chrono_literals;

// Decodes whatever the service delivers with the real frame reader, so the tests look at parsed
// JSON in order of arrival.
class FakeLink final : public selvo::playd::ClientLink {
 public:
  void deliver(std::string frame, bool) override {
    // As on a real closed connection, nothing arrives after close(). A frame that a test sees was
    // therefore delivered before the close.
    if (closed) return;
    reader_.feed(frame.data(), frame.size());
    // One delivered string may hold several frames, so the reader is drained until it has no whole
    // frame left.
    for (auto result = reader_.next(); result.status == proto::FrameStatus::Frame;
         result = reader_.next())
      frames.push_back(std::move(result.value));
  }
  void close() override { closed = true; }
  const std::string& peerAddress() const override { return address_; }

  // Events carry "ev" and replies carry "re", so replies are left out here and an empty list means
  // that no event came.
  std::vector<std::string> eventNames() const {
    std::vector<std::string> names;
    for (const Json::Value& frame : frames)
      if (frame.isMember("ev")) names.push_back(frame["ev"].asString());
    return names;
  }

  std::vector<Json::Value> frames;
  bool closed = false;

 private:
  std::string address_ = "127.0.0.1";
  proto::FrameReader reader_{1024 * 1024};
};

class PlayServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store_ = selvo::playd::SqliteStore::open(folder_.path() + "/playd.sqlite");
    ASSERT_NE(store_, nullptr);
    service_ = std::make_unique<PlayService>(*store_, selvo::playd::ServiceSettings{});
  }

  // Gives the request a fresh id and finds the reply by it, since events may land among the frames
  // in the same call. The reply must be there when handle() returns. Without one the test fails
  // and gets a null value.
  Json::Value call(FakeLink& link, Json::Value request) {
    const std::int64_t id = nextId_++;
    request["id"] = Json::Int64{id};
    service_->handle(link, request, now_);
    for (const Json::Value& frame : link.frames)
      if (frame.isMember("re") && frame["re"].asInt64() == id) return frame;
    ADD_FAILURE() << "no reply to " << request["op"].asString();
    return Json::Value();
  }
  Json::Value op(FakeLink& link, const char* name) {
    return call(link, proto::makeRequest(name, 0));
  }
  // Signs in and returns the session token.
  std::string signIn(FakeLink& link, const std::string& name) {
    Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
    request["name"] = name;
    const Json::Value reply = call(link, request);
    EXPECT_TRUE(reply["ok"].asBool());
    return reply["session"].asString();
  }
  Json::Value resume(FakeLink& link, const std::string& token) {
    Json::Value request = proto::makeRequest(proto::op::kResume, 0);
    request["session"] = token;
    return call(link, request);
  }
  void send(FakeLink& link, const std::string& text, bool reliable) {
    Json::Value request = proto::makeRequest(proto::op::kSend, 0);
    request["text"] = text;
    request["reliable"] = reliable;
    EXPECT_TRUE(call(link, request)["ok"].asBool());
  }
  // Alice and Bob in one room; their frames so far are cleared.
  void matchAliceAndBob() {
    aliceToken_ = signIn(alice_, "Alice");
    signIn(bob_, "Bob");
    op(alice_, proto::op::kMatch);
    op(bob_, proto::op::kMatch);
    // Alice's request waits and Bob's completes the pair, so his start events are already here
    // when his call returns.
    ASSERT_EQ(bob_.eventNames(), (std::vector<std::string>{"setmy", "sendmydata", "setopp"}));
    alice_.frames.clear();
    bob_.frames.clear();
  }

  // Members are destroyed in reverse order: the service goes before the store it refers to, and
  // the store before the folder that holds its file.
  playd_test::TemporaryFolder folder_;
  std::unique_ptr<selvo::playd::SqliteStore> store_;
  std::unique_ptr<PlayService> service_;
  PlayService::Clock::time_point now_{};
  std::int64_t nextId_ = 1;
  FakeLink alice_;
  FakeLink bob_;
  std::string aliceToken_;
};

TEST_F(PlayServiceTest, ReliableEventsForAnAbsentPlayerFollowItsResumeReply) {
  matchAliceAndBob();
  service_->linkGone(alice_, now_);
  send(bob_, "kept", true);
  // Sent as unreliable, so it is not held for Alice while she is away.
  send(bob_, "position", false);
  // Five seconds is inside the ten-second window that the next test measures.
  now_ += 5s;
  FakeLink back;
  const Json::Value reply = resume(back, aliceToken_);
  ASSERT_TRUE(reply["ok"].asBool());
  EXPECT_TRUE(reply["in_room"].asBool());
  // Just the reply and "kept". The reply comes first, so the client knows it is back before it
  // handles held events.
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_TRUE(back.frames[0].isMember("re"));
  EXPECT_EQ(back.frames[1]["ev"].asString(), "message");
  EXPECT_EQ(back.frames[1]["text"].asString(), "kept");
  // The three start events took 1 to 3, so the first message after them is 4.
  EXPECT_EQ(back.frames[1]["seq"].asInt64(), 4) << "the room's sequence goes on";
  EXPECT_TRUE(bob_.eventNames().empty()) << "a resume within the window is not an exit";
}

TEST_F(PlayServiceTest, PastTheResumeWindowTheOpponentIsToldAndTheSessionIsGone) {
  matchAliceAndBob();
  service_->linkGone(alice_, now_);
  // The limit is ten seconds exactly: at 9 s Bob hears nothing, at 10 s the room ends.
  service_->tick(now_ + 9s);
  EXPECT_TRUE(bob_.eventNames().empty());
  service_->tick(now_ + 10s);
  EXPECT_EQ(bob_.eventNames(), std::vector<std::string>{"oppout"});
  FakeLink late;
  EXPECT_EQ(resume(late, aliceToken_)["error"].asString(), proto::err::kNoSession);
  EXPECT_EQ(op(bob_, proto::op::kMatch)["ok"].asBool(), true) << "Bob is free to play again";
}

TEST_F(PlayServiceTest, AnAbsentPlayerWhoMissedTooMuchCannotResume) {
  matchAliceAndBob();
  service_->linkGone(alice_, now_);
  const std::string text(16 * 1024, 'x');
  // Twenty texts of 16,384 characters make 327,680 bytes held for Alice, more than the service
  // keeps for an absent player. Each send still succeeds, because the room ends only at the next
  // tick.
  for (int i = 0; i < 20; ++i) send(bob_, text, true);
  // One second is far inside the resume window, so it is the backlog that ends the session here
  // and not the time.
  service_->tick(now_ + 1s);
  EXPECT_EQ(bob_.eventNames(), std::vector<std::string>{"oppout"});
  FakeLink back;
  EXPECT_EQ(resume(back, aliceToken_)["error"].asString(), proto::err::kNoSession);
}

TEST_F(PlayServiceTest, ADroppedWaitingPlayerIsNotMatchedAndHearsWhyOnResume) {
  aliceToken_ = signIn(alice_, "Alice");
  signIn(bob_, "Bob");
  op(alice_, proto::op::kMatch);
  service_->linkGone(alice_, now_);
  op(bob_, proto::op::kMatch);
  // Bob now waits with a ticket of his own, as Alice's no longer counts.
  EXPECT_TRUE(bob_.eventNames().empty());
  FakeLink back;
  ASSERT_TRUE(resume(back, aliceToken_)["ok"].asBool());
  EXPECT_EQ(back.eventNames(), std::vector<std::string>{"match_expired"});
}

TEST_F(PlayServiceTest, ATicketExpiresAtTheMatchTimeout) {
  signIn(alice_, "Alice");
  const Json::Value ticket = op(alice_, proto::op::kMatch);
  EXPECT_EQ(op(alice_, proto::op::kMatch)["error"].asString(), proto::err::kAlreadyMatching);
  service_->tick(now_ + 29s);
  EXPECT_TRUE(alice_.eventNames().empty());
  service_->tick(now_ + 30s);
  ASSERT_EQ(alice_.eventNames(), std::vector<std::string>{"match_expired"});
  // The refused second request changed nothing: the ticket that expires is the first one.
  EXPECT_EQ(alice_.frames.back()["ticket"], ticket["ticket"]);
}

TEST_F(PlayServiceTest, LeavingWhileWaitingCancelsTheTicket) {
  signIn(alice_, "Alice");
  signIn(bob_, "Bob");
  op(alice_, proto::op::kMatch);
  EXPECT_TRUE(op(alice_, proto::op::kLeave)["ok"].asBool());
  op(bob_, proto::op::kMatch);
  EXPECT_TRUE(bob_.eventNames().empty());
}

TEST_F(PlayServiceTest, ShutdownEndsEveryRoomAndClosesEveryLink) {
  matchAliceAndBob();
  FakeLink idle;
  signIn(idle, "Idle");
  // The links drop frames that come after close(), so seeing "disconroom" below also proves that
  // it was sent first.
  service_->shutdown();
  EXPECT_EQ(alice_.eventNames(), std::vector<std::string>{"disconroom"});
  EXPECT_EQ(bob_.eventNames(), std::vector<std::string>{"disconroom"});
  EXPECT_TRUE(alice_.closed);
  EXPECT_TRUE(bob_.closed);
  EXPECT_TRUE(idle.closed);
  FakeLink late;
  EXPECT_EQ(op(late, proto::op::kSignIn)["error"].asString(), proto::err::kShuttingDown);
}

TEST_F(PlayServiceTest, AMessageLongerThanTheCapIsRefused) {
  matchAliceAndBob();
  Json::Value request = proto::makeRequest(proto::op::kSend, 0);
  // The cap is 16,384 characters: one more is refused, exactly that many pass.
  request["text"] = std::string(16 * 1024 + 1, 'x');
  EXPECT_EQ(call(alice_, request)["error"].asString(), proto::err::kTooLong);
  request["text"] = std::string(16 * 1024, 'x');
  EXPECT_TRUE(call(alice_, request)["ok"].asBool());
  // A single message, so the refused text never reached Bob.
  EXPECT_EQ(bob_.eventNames(), std::vector<std::string>{"message"});
}

}  // namespace
