// The real selvo-playd on 127.0.0.1, driven by plain socket clients.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/protocol/FrameWriter.h"
#include "services/protocol/Limits.h"
#include "services/protocol/Messages.h"
#include "tests/services/PlaydProcess.h"
#include "tests/services/TestClient.h"

namespace {

namespace proto = selvo::protocol;
using playd_test::PlaydProcess;
using playd_test::TemporaryFolder;
using playd_test::TestClient;

// A missing event becomes a readable word, so a failed comparison shows that nothing came. Once
// the name has been asserted, the event can be dereferenced.
std::string eventName(const std::optional<Json::Value>& event) {
  return event ? (*event)["ev"].asString() : std::string("(nothing)");
}

// Each test has its own server process, data folder and port, so no accounts, rooms or rate limits
// carry over from one test to the next.
class PlaydEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder_.path().empty());
    ASSERT_TRUE(server_.start(folder_.path(), serverArgs())) << "selvo-playd did not start";
  }
  void TearDown() override {
    // The test has already stopped the server and checked its exit code. A second stop() would
    // find no process and return -1.
    if (stopped_) return;
    // The clients hang up first, because the server's exit waits for them.
    clients_.clear();
    // A server that crashed or had to be killed gives something other than 0, so every test that
    // ends here also checks for a clean exit.
    EXPECT_EQ(server_.stop(), 0);
  }
  // Called from SetUp() and not from a constructor, so a derived fixture's override takes effect.
  virtual std::vector<std::string> serverArgs() const { return {}; }

  TestClient& connectClient() {
    // Held by pointer, so the references handed out stay valid when the vector grows. They end
    // with clients_.clear().
    clients_.push_back(std::make_unique<TestClient>());
    EXPECT_TRUE(clients_.back()->connect(server_.port()));
    return *clients_.back();
  }
  TestClient& signedInClient(const std::string& name) {
    TestClient& client = connectClient();
    const auto reply = playd_test::registerPlayer(client, name);
    EXPECT_TRUE(reply && (*reply)["ok"].asBool()) << "sign-in of " << name;
    return client;
  }
  // Two players put in one room, with their match-start events checked and consumed.
  struct Pair {
    // Borrowed from clients_, which owns both clients.
    TestClient* first;
    TestClient* second;
  };
  Pair matchedPair(const std::string& firstName, const std::string& secondName) {
    TestClient& first = signedInClient(firstName);
    TestClient& second = signedInClient(secondName);
    const auto ticket = first.call(proto::makeRequest(proto::op::kMatch, 0));
    EXPECT_TRUE(ticket && (*ticket)["ok"].asBool());
    EXPECT_TRUE(second.call(proto::makeRequest(proto::op::kMatch, 0)).has_value());
    // Each side gets three start events, numbered 1 to 3. With them consumed, the next event a
    // test reads is the first one it caused itself, and the next room message has number 4.
    for (TestClient* client : {&first, &second})
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(client->nextEvent().has_value());
    return {&first, &second};
  }
  static Json::Value sendRequest(const std::string& text, bool reliable) {
    Json::Value request = proto::makeRequest(proto::op::kSend, 0);
    request["text"] = text;
    request["reliable"] = reliable;
    return request;
  }

  // The server is declared after the folder and so destroyed before it: a server still running
  // after a failed test is killed before its data is deleted.
  TemporaryFolder folder_;
  PlaydProcess server_;
  std::vector<std::unique_ptr<TestClient>> clients_;
  bool stopped_ = false;
};

TEST_F(PlaydEndToEndTest, TwoPlayersAreMatchedTalkInOrderAndLeave) {
  TestClient& alice = signedInClient("Alice");
  TestClient& bob = signedInClient("Bob");
  const auto aliceTicket = alice.call(proto::makeRequest(proto::op::kMatch, 0));
  ASSERT_TRUE(aliceTicket && (*aliceTicket)["ok"].asBool());
  EXPECT_TRUE((*aliceTicket)["ticket"].isInt64());
  const auto bobTicket = bob.call(proto::makeRequest(proto::op::kMatch, 0));
  ASSERT_TRUE(bobTicket && (*bobTicket)["ok"].asBool());

  struct Side {
    TestClient* client;
    std::string name;
    std::string opponent;
  };
  std::vector<Json::Value> setMy;
  std::vector<Json::Value> sendMyData;
  // The same checks run from both ends, with the names swapped. Alice's records land at index 0
  // and Bob's at index 1, which the comparisons after the loop rely on.
  for (const Side& side : {Side{&alice, "Alice", "Bob"}, Side{&bob, "Bob", "Alice"}}) {
    SCOPED_TRACE(side.name);
    std::vector<Json::Value> events;
    for (int i = 0; i < 3; ++i) {
      const auto event = side.client->nextEvent();
      ASSERT_TRUE(event.has_value()) << "match-start event " << i;
      events.push_back(*event);
    }
    EXPECT_EQ(events[0]["ev"].asString(), proto::ev::kSetMy);
    EXPECT_EQ(events[1]["ev"].asString(), proto::ev::kSendMyData);
    EXPECT_EQ(events[2]["ev"].asString(), proto::ev::kSetOpp);
    EXPECT_EQ(events[0]["name"].asString(), side.name);
    // In spite of its event name, the second event describes the opponent. Only the first one is
    // about the player itself.
    EXPECT_EQ(events[1]["name"].asString(), side.opponent);
    EXPECT_EQ(events[2]["name"].asString(), side.opponent);
    // Each player's events are numbered from 1, so both sides see 1, 2, 3 and not one count shared
    // between them.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(events[i]["seq"].asInt64(), i + 1);
    for (const char* key : {"name", "realname", "id", "parid"}) {
      EXPECT_TRUE(events[0][key].isString()) << key;
      EXPECT_TRUE(events[1][key].isString()) << key;
    }
    setMy.push_back(events[0]);
    sendMyData.push_back(events[1]);
  }
  // Each side's own record is what the other side is told about it.
  EXPECT_EQ(setMy[0]["parid"], sendMyData[1]["parid"]);
  EXPECT_EQ(setMy[1]["parid"], sendMyData[0]["parid"]);
  EXPECT_EQ(setMy[0]["id"], sendMyData[1]["id"]);
  const std::string aliceParid = setMy[0]["parid"].asString();
  const std::string bobParid = setMy[1]["parid"].asString();
  ASSERT_FALSE(aliceParid.empty());
  ASSERT_FALSE(bobParid.empty());
  // It is not enough that the two ids differ somewhere: their first characters must differ.
  EXPECT_NE(aliceParid[0], bobParid[0]);

  // The first text is itself JSON. It has to arrive as the same string and not as part of the
  // frame around it.
  const std::vector<std::string> texts = {"{\"command\":\"msg_main_init\"}", "second", "third"};
  for (const std::string& text : texts) {
    const auto reply = alice.call(sendRequest(text, true));
    ASSERT_TRUE(reply && (*reply)["ok"].asBool());
  }
  // The start events ended at 3. Here the numbers only have to rise; the burst test below checks
  // that none is skipped.
  std::int64_t lastSeq = 3;
  for (const std::string& text : texts) {
    const auto message = bob.nextEvent();
    ASSERT_EQ(eventName(message), proto::ev::kMessage);
    EXPECT_EQ((*message)["text"].asString(), text);
    EXPECT_GT((*message)["seq"].asInt64(), lastSeq);
    lastSeq = (*message)["seq"].asInt64();
  }

  const auto left = bob.call(proto::makeRequest(proto::op::kLeave, 0));
  ASSERT_TRUE(left && (*left)["ok"].asBool());
  // The two sides hear different events: the one who leaves gets its own, the one left behind is
  // told that the opponent is out.
  EXPECT_EQ(eventName(bob.nextEvent()), proto::ev::kMyOutEnd);
  EXPECT_EQ(eventName(alice.nextEvent()), proto::ev::kOppOut);
  // The room ended for Alice too, so her next message is refused although she did not leave
  // herself.
  const auto afterRoom = alice.call(sendRequest("anyone?", true));
  ASSERT_TRUE(afterRoom.has_value());
  EXPECT_EQ((*afterRoom)["error"].asString(), proto::err::kNotInRoom);
}

// Many requests in one write, of every shape a client may send them in, some read the
// short way and some parsed in full: the opponent gets each text exactly, in order, with
// one sequence number after the other, however the service batches its writes.
TEST_F(PlaydEndToEndTest, ABurstOfMessagesInOneWriteArrivesWholeAndInOrder) {
  const Pair room = matchedPair("Alice", "Bob");
  // Line breaks, escapes, multi-byte UTF-8, control characters and an empty text. The text with a
  // zero byte needs its length of 15 (8 + 7), or the string would end at that byte. Its literal is
  // in two pieces because "c" is a hex digit and would otherwise be read as part of the \x escape.
  const std::vector<std::string> texts = {
      "{\n   \"command\" : \"msg_main_trunend\",\n   \"ti\" : 7\n}\n",
      "tab\tback\\slash /slash",
      "\xc3\xa9t\xc3\xa9 \xe2\x9c\x93",
      std::string("nul\0and\x01"
                  "control",
                  15),
      "",
  };
  std::vector<std::string> sent;
  std::string burst;
  for (int i = 0; i < 200; ++i) {
    // The number makes each text unique, so a lost, doubled or swapped message shows up. For
    // example, i = 7 takes texts[2] and adds "#7", and i = 4 turns the empty text into "#4".
    const std::string text = texts[i % texts.size()] + "#" + std::to_string(i);
    sent.push_back(text);
    Json::Value request(Json::objectValue);
    request["op"] = proto::op::kSend;
    request["text"] = text;
    // Unreliable ones too: a backlog this small is never thinned.
    if (i % 3 != 1) request["reliable"] = i % 3 == 0;
    // Every fourth message, from i = 1 on, is written by hand in place of the request built above,
    // so it never has a "reliable" key. In the others the key depends on i: true for 0, left out
    // for 4, false for 2.
    if (i % 4 == 1) {
      // Spaced out, keys in another order, an unknown key: the general parser's work.
      std::string body = "{ \"text\" : ";
      selvo::protocol::appendJsonString(body, text);
      body += " ,\n \"later\" : [1, 2], \"op\" : \"send\" }";
      burst += proto::encodeFrameBody(body);
    } else {
      burst += proto::encodeFrame(request);
    }
  }
  // The last frame comes in two pieces, split inside its header, with a pause between.
  const std::string last = proto::encodeFrame(sendRequest("last", true));
  // The header is four bytes long, so two of them go out at the end of the burst and the other two
  // come with the body. The service has to keep the half header until then.
  burst += last.substr(0, 2);
  ASSERT_TRUE(room.first->sendRaw(burst));
  // Gives the service time to read the first piece alone. Without the pause both pieces could
  // arrive together and the split would test nothing.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(room.first->sendRaw(last.substr(2)));
  sent.push_back("last");

  // The numbers run without a gap from 4, the first after the start events, to 204 for the last of
  // the 201 messages.
  std::int64_t expectedSeq = 4;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    const auto message = room.second->nextEvent();
    ASSERT_EQ(eventName(message), proto::ev::kMessage) << "message " << i;
    EXPECT_EQ((*message)["text"].asString(), sent[i]) << "message " << i;
    EXPECT_EQ((*message)["seq"].asInt64(), expectedSeq++) << "message " << i;
  }
  // The sender's connection must still work after the burst and the split frame.
  const auto stillThere = room.first->call(sendRequest("after", true));
  ASSERT_TRUE(stillThere.has_value());
  EXPECT_TRUE((*stillThere)["ok"].asBool());
}

TEST_F(PlaydEndToEndTest, NoOneOutsideARoomGetsAMessageIntoIt) {
  const Pair room = matchedPair("Alice", "Bob");
  TestClient& outsider = signedInClient("Mallory");
  const auto refused = outsider.call(sendRequest("let me in", true));
  ASSERT_TRUE(refused.has_value());
  EXPECT_FALSE((*refused)["ok"].asBool());
  // Signed in but without a room, so the refusal is about the room. The client below never signed
  // in and gets a different error for the same request.
  EXPECT_EQ((*refused)["error"].asString(), proto::err::kNotInRoom);
  TestClient& anonymous = connectClient();
  const auto anonymousRefused = anonymous.call(sendRequest("let me in", true));
  ASSERT_TRUE(anonymousRefused.has_value());
  EXPECT_EQ((*anonymousRefused)["error"].asString(), proto::err::kNotSignedIn);

  // The next message the room's member sees is its opponent's, so nothing came before.
  ASSERT_TRUE(room.first->call(sendRequest("from Alice", true)).has_value());
  const auto message = room.second->nextEvent();
  ASSERT_EQ(eventName(message), proto::ev::kMessage);
  EXPECT_EQ((*message)["text"].asString(), "from Alice");
}

TEST_F(PlaydEndToEndTest, ABrokenFrameGetsAnErrorAndACloseWhileOtherRoomsGoOn) {
  const Pair room = matchedPair("Alice", "Bob");
  const auto oversizedHeader = [] {
    // The smallest length that is too long. It is written as four bytes with the highest first, as
    // the frame header has it.
    const std::uint32_t length = proto::kDefaultFrameCap + 1;
    std::string header;
    for (int shift = 24; shift >= 0; shift -= 8)
      header.push_back(static_cast<char>((length >> shift) & 0xff));
    return header;
  }();
  struct Case {
    const char* name;
    std::string bytes;
    const char* error;
  };
  // The first case sends no body at all, so the service has to refuse on the length alone and not
  // wait for the rest. The zero-length frame and the array are well framed but hold no JSON
  // object, so they get the same error as text that is not JSON.
  const std::vector<Case> cases = {
      {"oversized, header only", oversizedHeader, proto::err::kOversized},
      {"oversized, with some body", oversizedHeader + std::string(1000, 'x'),
       proto::err::kOversized},
      {"zero-length frame", proto::encodeFrameBody(""), proto::err::kNotJsonObject},
      {"array", proto::encodeFrameBody("[1]"), proto::err::kNotJsonObject},
      {"not JSON", proto::encodeFrameBody("{nope"), proto::err::kNotJsonObject},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case ends with a closed connection, so the next one needs a new client. The same name
    // can be registered again each time.
    TestClient& attacker = signedInClient("Eve");
    ASSERT_TRUE(attacker.sendRaw(c.bytes));
    // The error comes as an event and not as a reply, since a frame that cannot be read has no
    // request id to answer.
    const auto error = attacker.nextEvent();
    ASSERT_EQ(eventName(error), proto::ev::kError);
    EXPECT_EQ((*error)["error"].asString(), c.error);
    EXPECT_TRUE(attacker.waitForClose());

    // The case's name is in the text, so a message left over from an earlier case cannot pass for
    // this one.
    const std::string text = std::string("still here after ") + c.name;
    ASSERT_TRUE(room.second->call(sendRequest(text, true)).has_value());
    const auto message = room.first->nextEvent();
    ASSERT_EQ(eventName(message), proto::ev::kMessage);
    EXPECT_EQ((*message)["text"].asString(), text);
  }
}

TEST_F(PlaydEndToEndTest, AReaderThatFallsTooFarBehindOnReliableFramesIsDisconnected) {
  const Pair room = matchedPair("Alice", "Bob");
  // Far more than the kernel's buffers and the server's reliable backlog together hold,
  // while Bob reads nothing. Once Bob is cut off, what is held for his resume overflows
  // too, so his session ends at the service's next tick and Alice's room with it. The
  // count leaves that tick time to come even when the relay is quick.
  constexpr int kMessages = 20000;
  const std::string text(proto::kRoomMessageCap, 'x');
  int sent = 0;
  for (; sent < kMessages; ++sent) {
    // Waits for each reply before sending the next message, so the first refusal shows when the
    // room has ended. That refusal must be "not in room"; any other error fails the test.
    const auto reply = room.first->call(sendRequest(text, true));
    ASSERT_TRUE(reply.has_value()) << "message " << sent;
    if (!(*reply)["ok"].asBool()) {
      EXPECT_EQ((*reply)["error"].asString(), proto::err::kNotInRoom);
      break;
    }
  }
  // The refused message is not counted: sent is the number that was accepted. Reaching kMessages
  // would mean that the service never cut Bob off.
  EXPECT_LT(sent, kMessages) << "the room never closed";
  EXPECT_EQ(eventName(room.first->nextEvent()), proto::ev::kOppOut);

  // Bob starts reading only now and gets what was already on its way to him before the cut. Two
  // seconds without an event end the count.
  int received = 0;
  while (room.second->nextEvent(std::chrono::milliseconds(2000))) ++received;
  EXPECT_TRUE(room.second->waitForClose());
  EXPECT_GT(received, 0);
  // Some messages arrived, but fewer than Alice had accepted: the rest went with the connection
  // and the session.
  EXPECT_LT(received, sent);
}

TEST_F(PlaydEndToEndTest, BadRequestsGetErrorRepliesAndTheConnectionStays) {
  TestClient& client = signedInClient("Alice");
  struct Case {
    const char* name;
    Json::Value request;
    const char* error;
  };
  Json::Value noOp(Json::objectValue);
  Json::Value badBoard = proto::makeRequest(proto::op::kBoardSubmit, 0);
  // Well formed, but there is no board 4.
  badBoard["board"] = 4;
  badBoard["value"] = 1;
  Json::Value textNotString = proto::makeRequest(proto::op::kSend, 0);
  // The text is a number, yet the expected error is "not in room": the room is checked before the
  // text is looked at.
  textNotString["text"] = 5;
  Json::Value tooLong = proto::makeRequest(proto::op::kSavePut, 0);
  tooLong["version"] = 0;
  tooLong["value"] = std::string(40000, 'x');
  const std::vector<Case> cases = {
      {"no op", noOp, proto::err::kBadRequest},
      {"unknown op", proto::makeRequest("teleport", 0), proto::err::kUnknownOp},
      {"board out of range", badBoard, proto::err::kBadRequest},
      {"send outside a room", textNotString, proto::err::kNotInRoom},
      {"save too long", tooLong, proto::err::kTooLong},
      {"second sign-in", proto::makeRequest(proto::op::kSignIn, 0), proto::err::kAlreadySignedIn},
  };
  // All cases share one client, so each reply also proves that the error before it left the
  // connection open.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto reply = client.call(c.request);
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE((*reply)["ok"].asBool());
    EXPECT_EQ((*reply)["error"].asString(), c.error);
  }
}

TEST_F(PlaydEndToEndTest, RecordsGoThroughTheStore) {
  TestClient& client = signedInClient("Alice");
  Json::Value submit = proto::makeRequest(proto::op::kBoardSubmit, 0);
  submit["board"] = 1;
  submit["value"] = Json::Int64{1234};
  ASSERT_TRUE((*client.call(submit))["ok"].asBool());
  Json::Value get = proto::makeRequest(proto::op::kBoardGet, 0);
  get["board"] = 1;
  const auto board = client.call(get);
  ASSERT_TRUE(board && (*board)["ok"].asBool());
  ASSERT_EQ((*board)["top"].size(), 1u);
  EXPECT_EQ((*board)["top"][0]["value"].asInt64(), 1234);
  // Ranks start at 1, and this player's entry is the only one on the board.
  EXPECT_EQ((*board)["own"]["rank"].asInt64(), 1);

  Json::Value unlock = proto::makeRequest(proto::op::kAchievement, 0);
  unlock["achievement"] = "achievement_multi_win_1";
  unlock["steps"] = 1;
  unlock["unlock"] = true;
  // Unlocking twice is not an error: the second request succeeds and reports the same state.
  for (int i = 0; i < 2; ++i) {
    const auto reply = client.call(unlock);
    ASSERT_TRUE(reply && (*reply)["ok"].asBool());
    EXPECT_TRUE((*reply)["unlocked"].asBool());
  }

  Json::Value put = proto::makeRequest(proto::op::kSavePut, 0);
  // The version names the save that the writer last saw, with 0 for none yet. The store accepts
  // the write only if that is still the current one, and then counts up to 1.
  put["version"] = 0;
  put["value"] = "{\"m_win\":3}";
  const auto written = client.call(put);
  ASSERT_TRUE(written && (*written)["ok"].asBool());
  EXPECT_EQ((*written)["version"].asInt64(), 1);
  // The request still says version 0 while the store is at 1, so it is refused. The reply carries
  // the current version, from which a client can tell what it missed.
  put["value"] = "{\"m_win\":4}";
  const auto stale = client.call(put);
  ASSERT_TRUE(stale.has_value());
  EXPECT_EQ((*stale)["error"].asString(), proto::err::kStale);
  EXPECT_EQ((*stale)["version"].asInt64(), 1);
  const auto read = client.call(proto::makeRequest(proto::op::kSaveGet, 0));
  ASSERT_TRUE(read && (*read)["ok"].asBool());
  // The refused write left the first value in place.
  EXPECT_EQ((*read)["value"].asString(), "{\"m_win\":3}");
}

TEST_F(PlaydEndToEndTest, AStoredCredentialSignsInAgainAfterARestart) {
  TestClient& first = connectClient();
  const auto registered = playd_test::registerPlayer(first, "Alice");
  ASSERT_TRUE(registered && (*registered)["ok"].asBool());
  const std::string account = (*registered)["account"].asString();
  const std::string credential = (*registered)["credential"].asString();
  ASSERT_FALSE(account.empty());
  ASSERT_FALSE(credential.empty());
  // Ends the first client, so that the server can exit. The reference above must not be used from
  // here on.
  clients_.clear();
  ASSERT_EQ(server_.stop(), 0);
  // The same folder means the same database, while the port may be a new one. connectClient() asks
  // for it each time.
  ASSERT_TRUE(server_.start(folder_.path()));

  TestClient& wrong = connectClient();
  Json::Value signIn = proto::makeRequest(proto::op::kSignIn, 0);
  signIn["account"] = account;
  // Same length as the real credential but shifted by one character, so it is the content that is
  // refused and not the length.
  signIn["credential"] = credential.substr(1) + "x";
  const auto refused = wrong.call(signIn);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ((*refused)["error"].asString(), proto::err::kBadCredential);

  TestClient& again = connectClient();
  signIn["credential"] = credential;
  const auto accepted = again.call(signIn);
  ASSERT_TRUE(accepted && (*accepted)["ok"].asBool());
  EXPECT_EQ((*accepted)["account"].asString(), account);
  EXPECT_EQ((*accepted)["name"].asString(), "Alice");
  // The credential is given out at registration only, so a client that does not store it then will
  // not see it again.
  EXPECT_FALSE(accepted->isMember("credential"));
}

TEST_F(PlaydEndToEndTest, RepeatedWrongCredentialsAreRateLimited) {
  TestClient& owner = connectClient();
  const auto registered = playd_test::registerPlayer(owner, "Alice");
  ASSERT_TRUE(registered && (*registered)["ok"].asBool());
  Json::Value signIn = proto::makeRequest(proto::op::kSignIn, 0);
  signIn["account"] = (*registered)["account"];
  signIn["credential"] = "guess";
  TestClient& guesser = connectClient();
  std::string lastError;
  // The exact limit is left open: it only has to come within ten tries. Until then each try must
  // get a reply, so a wrong credential does not cost the connection.
  for (int i = 0; i < 10 && lastError != proto::err::kRateLimited; ++i) {
    const auto reply = guesser.call(signIn);
    ASSERT_TRUE(reply.has_value());
    lastError = (*reply)["error"].asString();
  }
  EXPECT_EQ(lastError, proto::err::kRateLimited);
  // Even the right credential waits out the window now.
  signIn["credential"] = (*registered)["credential"];
  EXPECT_EQ((*guesser.call(signIn))["error"].asString(), proto::err::kRateLimited);
}

TEST_F(PlaydEndToEndTest, StoppingTellsEveryRoomAndExitsCleanly) {
  const Pair room = matchedPair("Alice", "Bob");
  // Set before anything can fail, so that TearDown() does not stop the server a second time.
  stopped_ = true;
  // stop() waits for the exit, and the exit waits for the clients to hang up.
  int exitCode = -1;
  // Runs beside the test, since stop() blocks until the exit while this thread has to read the
  // last events and hang up. Until the join only EXPECT checks may be used: an ASSERT would return
  // with the thread still joinable, and destroying it would end the whole test program.
  std::thread stopping([&] { exitCode = server_.stop(); });
  const auto firstEvent = room.first->nextEvent();
  const auto secondEvent = room.second->nextEvent();
  EXPECT_TRUE(room.first->waitForClose());
  EXPECT_TRUE(room.second->waitForClose());
  // Destroys the clients, so the events were copied into locals before. They are checked after the
  // join, which also makes exitCode ready to read.
  clients_.clear();
  stopping.join();
  EXPECT_EQ(eventName(firstEvent), proto::ev::kDisconRoom);
  EXPECT_EQ(eventName(secondEvent), proto::ev::kDisconRoom);
  EXPECT_EQ(exitCode, 0);
}

// One-second windows, so that resumes and expiries happen within a test's time.
class PlaydShortWindowsTest : public PlaydEndToEndTest {
 protected:
  std::vector<std::string> serverArgs() const override {
    return {"--resume-seconds", "1", "--match-seconds", "1"};
  }
};

TEST_F(PlaydShortWindowsTest, ADroppedPlayerResumesIntoItsRoomAndLaterCountsAsGone) {
  TestClient& aliceFirst = connectClient();
  const auto signedIn = playd_test::registerPlayer(aliceFirst, "Alice");
  ASSERT_TRUE(signedIn && (*signedIn)["ok"].asBool());
  const std::string token = (*signedIn)["session"].asString();
  ASSERT_FALSE(token.empty());
  TestClient& bob = signedInClient("Bob");
  ASSERT_TRUE(aliceFirst.call(proto::makeRequest(proto::op::kMatch, 0)).has_value());
  ASSERT_TRUE(bob.call(proto::makeRequest(proto::op::kMatch, 0)).has_value());
  // Clears the start events on both sides, so the next event each one gets belongs to the resume.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(aliceFirst.nextEvent().has_value());
    ASSERT_TRUE(bob.nextEvent().has_value());
  }

  // A new connection takes the session over, even before the old one is noticed gone.
  TestClient& aliceSecond = connectClient();
  Json::Value resume = proto::makeRequest(proto::op::kResume, 0);
  resume["session"] = token;
  const auto resumed = aliceSecond.call(resume);
  ASSERT_TRUE(resumed && (*resumed)["ok"].asBool());
  EXPECT_TRUE((*resumed)["in_room"].asBool());
  // The service closes the old connection itself: a session has one link at a time.
  EXPECT_TRUE(aliceFirst.waitForClose());
  // Bob sends without having been told anything, and the message reaches the new connection.
  ASSERT_TRUE(bob.call(sendRequest("welcome back", true)).has_value());
  const auto message = aliceSecond.nextEvent();
  ASSERT_EQ(eventName(message), proto::ev::kMessage);
  EXPECT_EQ((*message)["text"].asString(), "welcome back");

  aliceSecond.disconnect();
  // This event is the test's clock: it comes once the one-second window is over, so the resume
  // below is surely too late and no sleep is needed.
  EXPECT_EQ(eventName(bob.nextEvent()), proto::ev::kOppOut);
  TestClient& tooLate = connectClient();
  // The same token that worked above is now refused, because the session ended with the window.
  const auto refused = tooLate.call(resume);
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ((*refused)["error"].asString(), proto::err::kNoSession);
}

TEST_F(PlaydShortWindowsTest, AnUnansweredTicketExpires) {
  TestClient& alice = signedInClient("Alice");
  const auto ticket = alice.call(proto::makeRequest(proto::op::kMatch, 0));
  ASSERT_TRUE(ticket && (*ticket)["ok"].asBool());
  // No other player asks for a match, so the wait lasts until the one-second match window runs
  // out.
  const auto expired = alice.nextEvent();
  ASSERT_EQ(eventName(expired), proto::ev::kMatchExpired);
  EXPECT_EQ((*expired)["ticket"], (*ticket)["ticket"]);
  // The player can ask again.
  const auto again = alice.call(proto::makeRequest(proto::op::kMatch, 0));
  ASSERT_TRUE(again && (*again)["ok"].asBool());
}

}  // namespace
