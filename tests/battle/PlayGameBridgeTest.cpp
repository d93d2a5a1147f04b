/*
 * Tests how host events reach the registered listeners. A text passed to KvPlayGameMessageEnd is
 * parsed and dispatched at once, while a text appended to the static queue waits until
 * gameMessageTimer takes it, one per step. Dispatch updates signedIn first and then calls the
 * matching operation on the listeners in registration order. The recording listeners write to one
 * shared log, so its contents show both what was called and in which order. Several tests change
 * the queue, the hold flag or the listener list from inside a listener, which the bridge has to
 * survive.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/PlayGameBridge.h"
#include "tests/battle/RecordingListener.h"

namespace {

using selvo::PlayGameBridge;
using selvo::testing::EventLog;
using selvo::testing::RecordingListener;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// One gameMessageTimer call with this value makes exactly one drain step.
constexpr float kStep = PlayGameBridge::kDrainInterval;

class PlayGameBridgeTest : public ::testing::Test {
 protected:
  // The queue is static and outlives each bridge, so leftovers from one test would be dispatched
  // in the next.
  void SetUp() override { queue().clear(); }
  void TearDown() override { queue().clear(); }

  static selvo::PlayGameMessageQueue& queue() { return PlayGameBridge::s_kvPlayGameMessageArr; }
  // The text is pasted in unescaped, so it must not contain quotes or backslashes.
  static std::string message(const std::string& text) {
    return R"({"command":"onmessage","ret_msg":")" + text + R"("})";
  }

  // Declared before the listeners because they keep a reference to it and it has to outlive them.
  EventLog log;
  PlayGameBridge bridge;
  RecordingListener manager{"manager", log};
  RecordingListener title{"title", log};
  RecordingListener play{"play", log};
};

TEST_F(PlayGameBridgeTest, SignInReachesEveryListenerManagerFirst) {
  bool signedInWhenCalled = false;
  manager.onEvent = [&] { signedInWhenCalled = bridge.signedIn; };
  bridge.addKvPlayGameListener(&manager);
  bridge.addKvPlayGameListener(&title);
  bridge.addKvPlayGameListener(&play);

  bridge.KvPlayGameMessageEnd(R"({"command":"GoogleLogin","ret_code":"0"})");

  EXPECT_TRUE(bridge.signedIn);
  EXPECT_TRUE(signedInWhenCalled) << "the flag is set before the listeners run";
  EXPECT_THAT(log, ElementsAre("manager:onLoginSuccess()", "title:onLoginSuccess()",
                               "play:onLoginSuccess()"));
}

// Where an event changes the flag, signedInBefore is the opposite of signedInAfter, so a missing
// write cannot go unnoticed.
struct EventCase {
  const char* text;
  bool signedInBefore;
  bool signedInAfter;
  const char* call;  // what the one listener receives; empty for nothing
};

TEST_F(PlayGameBridgeTest, EventsMapToTheirOperations) {
  // For login and logout, code "0" is success, "1" and "50001" are failure, and other or absent
  // codes neither call a listener nor touch the flag. A failed logout sets signedIn to true, as
  // the player is still signed in. Commands match in any letter case, and an absent or null
  // ret_msg arrives as an empty argument.
  const EventCase cases[] = {
      {R"({"command":"googlelogin","ret_code":"0"})", false, true, "onLoginSuccess()"},
      {R"({"command":"googlelogin","ret_code":"1"})", true, false, "onLoginFail()"},
      {R"({"command":"googlelogin","ret_code":"50001"})", true, false, "onLoginFail()"},
      {R"({"command":"googlelogin","ret_code":"2"})", true, true, ""},
      {R"({"command":"googlelogin","ret_code":"2"})", false, false, ""},
      {R"({"command":"googlelogin"})", false, false, ""},
      {R"({"command":"googlelogout","ret_code":"0"})", true, false, "onLogoutSuccess()"},
      {R"({"command":"googlelogout","ret_code":"1"})", false, true, "onLogoutFail()"},
      {R"({"command":"GOOGLELOGOUT","ret_code":"50001"})", false, true, "onLogoutFail()"},
      {R"({"command":"googlelogout","ret_code":"-1"})", true, true, ""},
      {R"({"command":"onerror","ret_msg":"room lost"})", true, true, "onError(room lost)"},
      {R"({"command":"OnError"})", false, false, "onError()"},
      {R"({"command":"gcminviteed"})", false, false, "onLoginInvited()"},
      {R"({"command":"GoogleInviteed","ret_code":"9"})", false, false, "onInvited()"},
      {R"({"command":"onmessage"})", false, false, "onMessage()"},
      {R"({"command":"onMessage","ret_msg":"{\"command\":\"ping\"}"})", false, false,
       R"(onMessage({"command":"ping"}))"},
      {R"({"command":"ONSETDATA","ret_msg":"{\"setdatacom\":\"setmy\"}"})", false, false,
       R"(onSetData({"setdatacom":"setmy"}))"},
      {R"({"command":"onmessage","ret_msg":null})", false, false, "onMessage()"},
      {R"({"command":"startmatch","ret_code":"0"})", false, false, ""},
      {R"({"command":"","ret_code":"0"})", true, true, ""},
  };
  for (const EventCase& c : cases) {
    log.clear();
    // A new bridge per case keeps the flag and the registration from carrying over.
    PlayGameBridge fresh;
    fresh.addKvPlayGameListener(&play);
    fresh.signedIn = c.signedInBefore;

    fresh.KvPlayGameMessageEnd(c.text);

    EXPECT_EQ(fresh.signedIn, c.signedInAfter) << c.text;
    // Tests the first character: an empty string means that no call is expected.
    if (*c.call) {
      EXPECT_THAT(log, ElementsAre(std::string("play:") + c.call)) << c.text;
    } else {
      EXPECT_THAT(log, IsEmpty()) << c.text;
    }
  }
}

TEST_F(PlayGameBridgeTest, MalformedEventsAreDropped) {
  // Covers text that does not parse, JSON that is not an object, a missing or non-string command,
  // and a ret_code or ret_msg of the wrong type. A numeric 0 is not accepted for "0", so that
  // login is dropped whole; only an absent or null field is tolerated, as the table above shows.
  const std::string cases[] = {
      "",
      "not json",
      R"({"command":"googlelogin","ret_code":"0")",
      "[1,2]",
      "5",
      R"("googlelogin")",
      "null",
      R"({"ret_code":"0"})",
      R"({"command":5,"ret_code":"0"})",
      R"({"command":["googlelogin"],"ret_code":"0"})",
      R"({"command":"googlelogin","ret_code":0})",
      R"({"command":"googlelogout","ret_code":true})",
      R"({"command":"onmessage","ret_msg":{"command":"ping"}})",
      R"({"command":"onerror","ret_msg":7})",
      R"({"command":"onsetdata","ret_msg":["setmy"]})",
      std::string(5000, '['),
      std::string(3000, '{'),
  };
  bridge.addKvPlayGameListener(&play);
  for (const std::string& text : cases) {
    bridge.KvPlayGameMessageEnd(text);
    EXPECT_THAT(log, IsEmpty()) << text.substr(0, 60);
    EXPECT_FALSE(bridge.signedIn) << text.substr(0, 60);
  }
}

TEST_F(PlayGameBridgeTest, DrainTakesOneEventPerStepInArrivalOrder) {
  bridge.addKvPlayGameListener(&play);
  queue().append(message("a"));
  queue().append(message("b"));
  queue().append(message("c"));

  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(a)"));
  bridge.gameMessageTimer(kStep);
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(a)", "play:onMessage(b)", "play:onMessage(c)"));
  EXPECT_TRUE(queue().empty());

  // A step on an empty queue does nothing.
  bridge.gameMessageTimer(kStep);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(PlayGameBridgeTest, IdenticalQueuedTextsAreDispatchedOnce) {
  bridge.addKvPlayGameListener(&play);
  queue().append(message("tick"));
  queue().append(message("tick"));
  queue().append(message("other"));
  queue().append(message("tick"));

  // Of the four queued texts, this step dispatches "tick" once and removes all three copies,
  // including the one behind "other", which leaves a size of 1.
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(tick)"));
  EXPECT_EQ(queue().size(), 1u) << "every waiting copy goes with the first";

  bridge.gameMessageTimer(kStep);
  // Finds the queue empty, as the last "tick" has already gone.
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(tick)", "play:onMessage(other)"));

  queue().append(message("tick"));
  bridge.gameMessageTimer(kStep);
  EXPECT_EQ(log.back(), "play:onMessage(tick)") << "a later copy is a new event";
}

TEST_F(PlayGameBridgeTest, HeldDispatchWaitsThenDeliversInOrder) {
  bridge.addKvPlayGameListener(&play);
  bridge.dispatchHeld = true;
  queue().append(message("first"));
  queue().append(message("second"));

  // Steps made while dispatch is held are not saved up: after release, one step still delivers a
  // single event.
  for (int i = 0; i < 10; ++i) bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, IsEmpty());
  EXPECT_EQ(queue().size(), 2u);

  bridge.dispatchHeld = false;
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(first)"));
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(first)", "play:onMessage(second)"));
}

TEST_F(PlayGameBridgeTest, HoldingInsideADispatchStopsTheNextStep) {
  play.onEvent = [&] { bridge.dispatchHeld = true; };
  bridge.addKvPlayGameListener(&play);
  queue().append(message("pause"));
  queue().append(message("after"));

  bridge.gameMessageTimer(kStep);
  // The hold set by the listener is seen here, so "after" stays queued and is not lost.
  bridge.gameMessageTimer(kStep);

  EXPECT_THAT(log, ElementsAre("play:onMessage(pause)"));
  EXPECT_EQ(queue().size(), 1u);
}

TEST_F(PlayGameBridgeTest, EventQueuedDuringADispatchWaitsForTheNextStep) {
  // The host may answer a request made inside a listener before the request returns.
  play.onEvent = [&] {
    // The listener logs before it runs this action, so the size is 1 only for the first event.
    // Without the check each answer would queue another one.
    if (log.size() == 1) queue().append(message("answer"));
  };
  bridge.addKvPlayGameListener(&play);
  queue().append(message("request"));

  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(request)"));
  bridge.gameMessageTimer(kStep);
  EXPECT_THAT(log, ElementsAre("play:onMessage(request)", "play:onMessage(answer)"));
}

TEST_F(PlayGameBridgeTest, ListenerRegisteredTwiceIsCalledTwiceAndRemovedByOneCall) {
  bridge.addKvPlayGameListener(&manager);
  bridge.addKvPlayGameListener(&play);
  bridge.addKvPlayGameListener(&play);

  bridge.KvPlayGameMessageEnd(R"({"command":"gcminviteed"})");
  EXPECT_THAT(log, ElementsAre("manager:onLoginInvited()", "play:onLoginInvited()",
                               "play:onLoginInvited()"));

  log.clear();
  // Removes every entry for the listener, not just the first.
  bridge.removeKvPlayGameListener(&play);
  EXPECT_THAT(bridge.getKvPlayGameListener(), ElementsAre(&manager));
  bridge.KvPlayGameMessageEnd(R"({"command":"gcminviteed"})");
  EXPECT_THAT(log, ElementsAre("manager:onLoginInvited()"));
}

TEST_F(PlayGameBridgeTest, ListenerAddedDuringADispatchGetsTheSameEvent) {
  // The manager opens a new title screen on an invitation; it registers at once.
  manager.onEvent = [&] { bridge.addKvPlayGameListener(&title); };
  bridge.addKvPlayGameListener(&manager);

  // The title is appended while the listeners are being called and must still be reached in the
  // same pass, so the dispatch loop has to cope with a list that grows.
  bridge.KvPlayGameMessageEnd(R"({"command":"googleinviteed"})");

  EXPECT_THAT(log, ElementsAre("manager:onInvited()", "title:onInvited()"));
}

TEST_F(PlayGameBridgeTest, ListenersRemovedDuringADispatchAreSkippedOthersStillCalled) {
  // The manager removes itself and the title, which has not been called yet. The title must then
  // be skipped, and play must not be missed although its position in the list has shifted.
  manager.onEvent = [&] {
    bridge.removeKvPlayGameListener(&manager);
    bridge.removeKvPlayGameListener(&title);
  };
  bridge.addKvPlayGameListener(&manager);
  bridge.addKvPlayGameListener(&title);
  bridge.addKvPlayGameListener(&play);

  bridge.KvPlayGameMessageEnd(R"({"command":"onerror","ret_msg":"x"})");

  EXPECT_THAT(log, ElementsAre("manager:onError(x)", "play:onError(x)"));
  EXPECT_THAT(bridge.getKvPlayGameListener(), ElementsAre(&play));
}

TEST_F(PlayGameBridgeTest, RegistryAccessorsReplaceAndReturnTheList) {
  // Null is ignored on adding and removing.
  bridge.addKvPlayGameListener(nullptr);
  bridge.removeKvPlayGameListener(nullptr);
  EXPECT_THAT(bridge.getKvPlayGameListener(), IsEmpty());

  // Nulls are filtered out here too and the order given is kept, so the title is now called before
  // the manager.
  bridge.setKvPlayGameListener({&title, nullptr, &manager});
  EXPECT_THAT(bridge.getKvPlayGameListener(), ElementsAre(&title, &manager));
  bridge.KvPlayGameMessageEnd(R"({"command":"googlelogout","ret_code":"0"})");
  EXPECT_THAT(log, ElementsAre("title:onLogoutSuccess()", "manager:onLogoutSuccess()"));
}

}  // namespace
