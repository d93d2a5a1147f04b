/*
 * Tests the simulated two-player room and the fault model that delays and drops its messages. The
 * room tests feed JSON requests for side 0 or 1 into a BattleRoom at a given frame, then take what
 * has come due and decode it. Frames are plain numbers chosen by the test, so no clock is
 * involved, and fixed seeds make the random faults repeatable. Tests about later traffic first
 * pair the two sides and clear the opening events, so that they count only what they caused.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <string>
#include <vector>

#include "apps/sim/BattleRoom.h"
#include "apps/sim/FaultModel.h"
#include "core/util/JsonAccess.h"

namespace {

using selvo::BattleRoom;
using selvo::FaultModel;
using selvo::FaultSettings;

// A host event as the core decodes it: its command and the JSON inside "ret_msg".
struct Event {
  std::string command;
  Json::Value body;
  // The raw "ret_msg", kept so that a test can compare it character by character with what was
  // sent.
  std::string text;
};

Event decode(const std::string& text) {
  Event event;
  Json::Value outer;
  // Text that does not parse gives an event with an empty command, which then fails the caller's
  // own checks.
  if (!json::parse(text, outer)) return event;
  event.command = json::getString(outer, "command").value_or("");
  event.text = json::getString(outer, "ret_msg").value_or("");
  json::parse(event.text, event.body);
  return event;
}

std::string field(const Json::Value& object, const char* key) {
  return json::getString(object, key).value_or("");
}

std::string request(const char* command, const std::string& message = {}) {
  Json::Value value(Json::objectValue);
  value["command"] = command;
  // An empty message leaves "ret_msg" out altogether instead of sending an empty string.
  if (!message.empty()) value["ret_msg"] = message;
  return Json::StyledWriter().write(value);
}

// The number n lets a test recognise each message again and so see loss and reordering.
std::string roomMessage(int n) {
  Json::Value value(Json::objectValue);
  value["command"] = "ping";
  value["n"] = n;
  return Json::StyledWriter().write(value);
}

// Every event for side from frame `from` to `to`, decoded, in delivery order.
std::vector<Event> collect(BattleRoom& room, int side, long from, long to) {
  std::vector<Event> out;
  // Asks frame by frame, as a running game would. Events taken here are gone from the room, so
  // some tests call this just to clear the queue.
  for (long frame = from; frame <= to; ++frame)
    for (const std::string& text : room.takeDue(side, frame)) out.push_back(decode(text));
  return out;
}

// With the default frame the opening events are due at frame 2, which is why callers follow up
// with a collect over frames 1 to 2.
void pair(BattleRoom& room, long frame = 1) {
  room.request(0, request("startmatch"), frame);
  room.request(1, request("startmatch"), frame);
}

TEST(FaultModelTest, TheSameSeedDrawsTheSameFaults) {
  const FaultSettings settings{0.3, 150, 150};
  FaultModel a(7, settings);
  FaultModel b(7, settings);
  for (int i = 0; i < 500; ++i) {
    // Drops and delays are drawn by turns, in the same order on both models, so the match covers a
    // mixed sequence.
    ASSERT_EQ(a.drops(), b.drops()) << i;
    ASSERT_EQ(a.delayFrames(), b.delayFrames()) << i;
  }
}

TEST(FaultModelTest, DelaysStayWithinTheJitterAndTakeAFrameAtLeast) {
  struct Case {
    double delayMs;
    double jitterMs;
    long lowest;
    long highest;
  };
  // Six frames per 100 ms means 60 frames a second. For a delay of 50 and a jitter of 200 the top
  // is 250 ms, or 15 frames, while the bottom, -150 ms, is raised to 1.
  const Case cases[] = {
      {0, 0, 1, 1},         // a message is seen in the next frame at the earliest
      {100, 0, 6, 6},       // 100 ms is six frames
      {150, 150, 1, 18},    // 0 .. 300 ms
      {50, 200, 1, 15},     // never below the next frame
      {1000, 100, 54, 66},  // 900 .. 1100 ms
  };
  for (const Case& c : cases) {
    FaultModel model(3, {0, c.delayMs, c.jitterMs});
    long lowest = 1 << 30;
    long highest = 0;
    // Both ends of the range must be hit exactly. With at most 18 different values, 2000 draws
    // make that all but certain, and the fixed seed repeats the outcome.
    for (int i = 0; i < 2000; ++i) {
      const long frames = model.delayFrames();
      lowest = std::min(lowest, frames);
      highest = std::max(highest, frames);
    }
    EXPECT_EQ(lowest, c.lowest) << c.delayMs << " +- " << c.jitterMs;
    EXPECT_EQ(highest, c.highest) << c.delayMs << " +- " << c.jitterMs;
  }
}

TEST(FaultModelTest, LossFollowsItsRate) {
  struct Case {
    double loss;
    int lowest;
    int highest;
  };
  // A rate of 0.1 gives about 1000 drops in 10000 draws with a standard deviation of 30, so the
  // bounds lie more than three deviations away. Rates 0 and 1 leave nothing to chance and must be
  // exact.
  for (const Case& c : {Case{0, 0, 0}, Case{0.1, 900, 1100}, Case{1, 10000, 10000}}) {
    FaultModel model(11, {c.loss, 0, 0});
    int dropped = 0;
    for (int i = 0; i < 10000; ++i) dropped += model.drops() ? 1 : 0;
    EXPECT_GE(dropped, c.lowest) << c.loss;
    EXPECT_LE(dropped, c.highest) << c.loss;
  }
}

TEST(BattleRoomTest, BothSidesMeetEachOtherInTheOrderTheCoreNeeds) {
  BattleRoom room(1, {});
  room.request(0, request("startmatch"), 1);
  EXPECT_TRUE(collect(room, 0, 1, 30).empty()) << "alone in the queue";
  EXPECT_FALSE(room.isOpen());
  room.request(1, request("startmatch"), 31);
  ASSERT_TRUE(room.isOpen());
  // Both sides expect the same three events with me and 1 - me swapped: their own data, the other
  // side's message, then the opponent's entry, whose name must agree with that message.
  for (int me = 0; me < 2; ++me) {
    const std::vector<Event> events = collect(room, me, 31, 40);
    ASSERT_EQ(events.size(), 3u) << me;
    EXPECT_EQ(events[0].command, "onsetdata");
    EXPECT_EQ(field(events[0].body, "setdatacom"), "setmy");
    EXPECT_EQ(field(events[0].body, "parid"), BattleRoom::participantId(me));
    for (const char* key : {"name", "realname", "id"})
      EXPECT_FALSE(field(events[0].body, key).empty()) << key;
    EXPECT_EQ(events[1].command, "onmessage");
    EXPECT_EQ(field(events[1].body, "command"), "sendmydata");
    EXPECT_EQ(field(events[1].body, "parid"), BattleRoom::participantId(1 - me));
    EXPECT_EQ(events[2].command, "onsetdata");
    EXPECT_EQ(field(events[2].body, "setdatacom"), "setopp");
    EXPECT_EQ(field(events[2].body, "name"), field(events[1].body, "name"));
    EXPECT_NE(field(events[2].body, "name"), field(events[0].body, "name"));
  }
  const std::string a = BattleRoom::participantId(0);
  const std::string b = BattleRoom::participantId(1);
  EXPECT_NE(a.substr(0, 2), b.substr(0, 2)) << "ids differ within their first characters";
}

TEST(BattleRoomTest, ReliableMessagesKeepTheirOrderUnderJitter) {
  // Half of the unreliable messages would be lost under these settings, and delays spread over 1
  // to 18 frames; the reliable kind must still arrive complete.
  BattleRoom room(5, {0.5, 150, 150});
  pair(room);
  collect(room, 1, 1, 2);
  std::vector<std::string> sent;
  // Several in some frames, none in others.
  for (int n = 0; n < 300; ++n) {
    sent.push_back(roomMessage(n));
    // Every seventh message is stamped five frames late: n = 7 goes out at 2 + 2 + 5 = 9, but n =
    // 8 at 2 + 2 = 4. Frame numbers therefore step back at times, and the expected order is that
    // of the calls.
    room.request(0, request("sendmessage", sent.back()), 2 + n / 3 + (n % 7 == 0 ? 5 : 0));
  }
  std::vector<std::string> received;
  for (const Event& event : collect(room, 1, 2, 400)) received.push_back(event.text);
  EXPECT_EQ(received, sent) << "all of them, none lost, in order";
}

TEST(BattleRoomTest, UnreliableMessagesAreDelayedAndSomeLost) {
  BattleRoom room(9, {0.1, 150, 150});
  pair(room);
  collect(room, 0, 1, 2);
  constexpr int kSent = 1000;
  for (int n = 0; n < kSent; ++n)
    room.request(1, request("sendmessage_unreliable", roomMessage(n)), 2 + n);
  bool reordered = false;
  int last = -1;
  int received = 0;
  // The last message leaves at frame 1001 and takes at most 18 frames, so reading up to frame 1100
  // catches all that were not dropped.
  for (const Event& event : collect(room, 0, 2, kSent + 100)) {
    const int n = json::getInt(event.body, "n", -1);
    reordered = reordered || n < last;
    last = n;
    ++received;
  }
  // About 900 of the 1000 should get through. The lower bound leaves room for chance, and the
  // upper one demands at least one loss.
  EXPECT_GT(received, kSent * 8 / 10);
  EXPECT_LT(received, kSent);
  EXPECT_TRUE(reordered) << "jitter larger than the gap between messages reorders them";
}

TEST(BattleRoomTest, WithoutFaultsAMessageArrivesInTheNextFrame) {
  BattleRoom room(1, {});
  pair(room);
  collect(room, 1, 1, 2);
  room.request(0, request("sendmessage_unreliable", roomMessage(1)), 10);
  EXPECT_TRUE(room.takeDue(1, 10).empty());
  const std::vector<std::string> due = room.takeDue(1, 11);
  ASSERT_EQ(due.size(), 1u);
  // Compared as text, so even the writer's spaces and line breaks must survive the relay.
  EXPECT_EQ(decode(due[0]).text, roomMessage(1)) << "the text is handed on unchanged";
}

TEST(BattleRoomTest, LeavingTellsBothSidesAndClosesTheRoom) {
  BattleRoom room(1, {});
  pair(room);
  collect(room, 0, 1, 2);
  collect(room, 1, 1, 2);
  room.request(1, request("leavematch"), 5);
  const std::vector<Event> leaver = collect(room, 1, 5, 10);
  const std::vector<Event> stayer = collect(room, 0, 5, 10);
  ASSERT_EQ(leaver.size(), 1u);
  EXPECT_EQ(field(leaver[0].body, "setdatacom"), "myoutend");
  ASSERT_EQ(stayer.size(), 1u);
  EXPECT_EQ(field(stayer[0].body, "setdatacom"), "oppout");
  EXPECT_FALSE(room.isOpen());
  room.request(0, request("sendmessage", roomMessage(1)), 11);
  EXPECT_TRUE(collect(room, 1, 11, 20).empty()) << "no room, no relay";
}

TEST(BattleRoomTest, AVanishedSideIsReportedUnlessSilent) {
  for (const bool silent : {false, true}) {
    BattleRoom room(1, {});
    pair(room);
    collect(room, 0, 1, 2);
    room.vanish(1, silent, 5);
    // Sending to the vanished side must bring nothing back: in the silent case the sender sees no
    // event at all, otherwise just the one report.
    room.request(0, request("sendmessage", roomMessage(1)), 6);
    const std::vector<Event> events = collect(room, 0, 5, 20);
    if (silent) {
      EXPECT_TRUE(events.empty());
    } else {
      ASSERT_EQ(events.size(), 1u);
      EXPECT_EQ(field(events[0].body, "setdatacom"), "oppout");
    }
    EXPECT_TRUE(collect(room, 1, 5, 20).empty());
  }
}

TEST(BattleRoomTest, RequestsOutsideARoomOrMalformedChangeNothing) {
  BattleRoom room(1, {});
  room.request(0, request("sendmessage", roomMessage(1)), 1);
  room.request(0, "not json", 1);
  room.request(0, request("gamestart"), 1);
  room.request(0, request("changejavadata"), 1);
  room.request(0, "{\"command\": 5}", 1);
  // Only sides 0 and 1 exist. Neither of these requests may count as a player waiting for a match,
  // and the leave that follows comes from a side that never joined.
  room.request(2, request("startmatch"), 1);
  room.request(-1, request("startmatch"), 1);
  room.request(1, request("leavematch"), 1);
  EXPECT_FALSE(room.isOpen());
  EXPECT_TRUE(collect(room, 0, 1, 20).empty());
  EXPECT_TRUE(collect(room, 1, 1, 20).empty());
  // An unknown side gets an empty list.
  EXPECT_TRUE(room.takeDue(7, 1).empty());
}

TEST(BattleRoomTest, TheSameSeedGivesTheSameDeliveries) {
  // Each run builds a fresh room and records deliveries as frame:side:text, so a change in timing,
  // receiver or content breaks the comparison.
  auto run = [] {
    BattleRoom room(42, {0.2, 100, 120});
    pair(room);
    std::vector<std::string> out;
    for (long frame = 2; frame < 600; ++frame) {
      room.request(0, request("sendmessage_unreliable", roomMessage(static_cast<int>(frame))),
                   frame);
      // Adds reliable traffic in the other direction, so that both kinds of message are part of
      // what is compared.
      if (frame % 4 == 0) room.request(1, request("sendmessage", roomMessage(-1)), frame);
      for (int side = 0; side < 2; ++side)
        for (const std::string& text : room.takeDue(side, frame))
          out.push_back(std::to_string(frame) + ":" + std::to_string(side) + ":" + text);
    }
    return out;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
