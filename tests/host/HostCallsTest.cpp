/*
 * Checks the free functions of the host namespace, and the play-game message call, against
 * whichever platform is installed at that moment. A test installs a platform with setPlatform,
 * makes its calls, and then looks at the returned values or at the HostCall records that the
 * recording platform kept. The installed platform is state shared by the tests, so it must be set
 * before the calls and taken out afterwards. A null platform is a valid setting and has to behave
 * like the neutral one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/KvPlayGameMessage.h"
#include "host/HostCalls.h"
#include "host/NullPlatform.h"
#include "host/RecordingPlatform.h"

namespace {

using host::HostCall;
using ::testing::ElementsAre;

// Every request the game sends to the play-game service.
const char* const kRequestCommands[] = {
    "googlelogin",
    "googlelogout",
    "startmatch",
    "leavematch",
    "gamestart",
    "sendmessage",
    "sendmessage_unreliable",
    "googleleaderboard",
    "googleachivement",
    "googleinvite",
    "googleinviteview",
    "gcminviteedok",
    "googleinviteedok",
    "unlockachivement",
    "changeleaderboard1",
    "changeleaderboard2",
    "changeleaderboard3",
    "changejavadata",
};

class HostCallsTest : public ::testing::Test {
 protected:
  // The tests install platforms that are local variables of the test body. Resetting here keeps
  // the next test from calling through a pointer to an object that is gone.
  void TearDown() override { host::setPlatform(nullptr); }
};

TEST_F(HostCallsTest, WithoutAHostEverythingAnswersNeutrally) {
  host::NullPlatform none;
  // Both ways of having no host run through the same checks. The casts give the two list elements
  // one type, which the braced list needs for its element type to be deduced.
  for (host::Platform* platform :
       {static_cast<host::Platform*>(nullptr), static_cast<host::Platform*>(&none)}) {
    host::setPlatform(platform);
    EXPECT_EQ(host::getDeviceLanguage(), "");
    EXPECT_EQ(host::getDeviceCountry(), "");
    EXPECT_EQ(host::gdpr_getDeviceCountry(), "");
    EXPECT_EQ(host::showMidAd(0), 0);
    // These calls return nothing to compare; the check is that they come back normally with no
    // host behind them.
    host::showAd(0);
    host::toast("nobody sees this");
    host::gomyapp();
    host::sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "MAIN_MULTIPLAY", 1);

    // The comparison below covers the whole object, so an answer with an additional member, or
    // with the code as a number instead of text, would fail.
    Json::Value noHost(Json::objectValue);
    noHost["ret_code"] = "50001";
    for (const char* command : kRequestCommands) {
      Json::Value request;
      request["command"] = command;
      EXPECT_EQ(selvo::kvPlayGameMessage(request), noHost) << command;
    }
  }
}

TEST_F(HostCallsTest, UnsetPlatformIsTheNullPlatform) {
  host::RecordingPlatform recording;
  host::setPlatform(&recording);
  EXPECT_EQ(host::platform(), &recording);
  host::setPlatform(nullptr);
  // The cast gives null both for a null pointer and for another platform type, so this one check
  // shows that platform() returns an object and that it is the neutral one.
  EXPECT_NE(dynamic_cast<host::NullPlatform*>(host::platform()), nullptr);
}

// Pairs one call with the record it must leave: the host method's name, then its arguments as
// text, so that 4 becomes "4" and true becomes "true".
struct ForwardCase {
  std::function<void()> call;
  HostCall expected;
};

TEST_F(HostCallsTest, EveryCallReachesItsHostMethodWithItsArguments) {
  host::RecordingPlatform recording;
  host::setPlatform(&recording);
  // The recorded name is that of the host method, which can differ from the function called: toast
  // arrives as makeToast, and gomyapp as goMarketApp with 4 and its package name filled in. The
  // value 5000000000 does not fit in 32 bits, so narrowing it on the way would change the recorded
  // text.
  const std::vector<ForwardCase> cases = {
      {[] { host::showAd(0); }, {"showAd", {"0"}}},
      {[] { host::hideAd(); }, {"hideAd", {}}},
      {[] { host::showMidAd(0); }, {"showMidAd", {"0"}}},
      {[] { host::hideMidAd(); }, {"hideMidAd", {}}},
      {[] { host::showFullAd(); }, {"showFullAd", {}}},
      {[] { host::toast("Connection lost"); }, {"makeToast", {"Connection lost"}}},
      {[] { host::goMarketApp(4, "com.korvane.other"); },
       {"goMarketApp", {"4", "com.korvane.other"}}},
      {[] { host::gomyapp(); }, {"goMarketApp", {"4", "com.korvane.selvo"}}},
      {[] { host::goGoogleKorvane(); }, {"goGoogleKorvane", {}}},
      {[] { host::goKorvane(4); }, {"goKorvane", {"4"}}},
      {[] { host::goKorvaneYouTube(); }, {"goKorvaneYouTube", {}}},
      {[] { host::openUrl("https://example.org/a?b=c"); },
       {"openUrl", {"https://example.org/a?b=c"}}},
      {[] { host::goshare(4); }, {"goshare", {"4"}}},
      {[] { host::plusBtn_visible(true, false); }, {"plusBtn_visible", {"true", "false"}}},
      {[] { host::sendTrackerInfo("PLAY", "PAUSE", "CLICK", "RESUME", 1); },
       {"sendTrackerInfo", {"PLAY", "PAUSE", "CLICK", "RESUME", "1"}}},
      {[] { host::sendTrackerInfo("A", "B", "C", "D", 5000000000LL); },
       {"sendTrackerInfo", {"A", "B", "C", "D", "5000000000"}}},
      {[] { host::sendTrackerScreenInfo("TITLE"); }, {"sendTrackerScreenInfo", {"TITLE"}}},
      {[] { host::getDeviceCountry(); }, {"getCountry", {}}},
      {[] { host::getDeviceLanguage(); }, {"getLanguage", {}}},
      {[] { host::gdpr_getDeviceCountry(); }, {"gdpr_getCountry", {}}},
      {[] { host::gdpr_openUrl("https://gdpr.example/GdprServer/aosdesc.html"); },
       {"gdpr_openUrl", {"https://gdpr.example/GdprServer/aosdesc.html"}}},
      {[] { host::cross_sendAnalytics("cross_view", R"({"slot":1})"); },
       {"cross_sendAnalytics", {"cross_view", R"({"slot":1})"}}},
      {[] { host::cross_goMarketApp(4, "com.korvane.promo"); },
       {"cross_goMarketApp", {"4", "com.korvane.promo"}}},
  };
  std::vector<HostCall> expected;
  for (const ForwardCase& c : cases) {
    const size_t before = recording.calls().size();
    c.call();
    // Exactly one record per call is required. Stopping here on a mismatch also keeps back() from
    // being used on an empty list when the first call records nothing.
    ASSERT_EQ(recording.calls().size(), before + 1) << c.expected.name;
    EXPECT_EQ(recording.calls().back(), c.expected) << c.expected.name;
    expected.push_back(c.expected);
  }
  // Compares the full list once more, so a later call that altered or reordered earlier records
  // would show.
  EXPECT_EQ(recording.calls(), expected);
}

TEST_F(HostCallsTest, NullToastShowsNothing) {
  host::RecordingPlatform recording;
  host::setPlatform(&recording);
  host::toast(nullptr);
  EXPECT_TRUE(recording.calls().empty());
}

TEST_F(HostCallsTest, RecordingPlatformAnswersWhatTheTestSet) {
  host::RecordingPlatform recording;
  host::setPlatform(&recording);
  EXPECT_EQ(host::getDeviceLanguage(), "") << "unset answers are neutral";

  // Answers are filed under the host method's name, getLanguage, not under the name of the
  // function that asks for it, getDeviceLanguage.
  recording.setAnswer("getLanguage", "ko_KR");
  recording.setAnswer("getCountry", "KR");
  recording.setAnswer("gdpr_getCountry", "DE");
  recording.setMidAdAnswer(7);
  EXPECT_EQ(host::getDeviceLanguage(), "ko_KR");
  EXPECT_EQ(host::getDeviceCountry(), "KR");
  EXPECT_EQ(host::gdpr_getDeviceCountry(), "DE");
  EXPECT_EQ(host::showMidAd(0), 7);

  // Two, because the call made before the answer was set is recorded as well.
  EXPECT_EQ(recording.count("getLanguage"), 2);
  EXPECT_THAT(recording.callsNamed("getCountry"), ElementsAre(HostCall{"getCountry", {}}));
  recording.clearCalls();
  EXPECT_TRUE(recording.calls().empty());
  EXPECT_EQ(host::getDeviceCountry(), "KR") << "clearing the record keeps the answers";
}

TEST_F(HostCallsTest, ScriptedPlayGameAnswersFollowTheRequests) {
  host::RecordingPlatform recording;
  host::setPlatform(&recording);
  // The responder receives the request as JSON text and returns the answer as text, so the test
  // can choose by command and can also return something that is not JSON.
  recording.setPlayGameResponder([](const std::string& text) {
    Json::Value request;
    Json::Reader().parse(text, request);
    return request["command"].asString() == "googlelogin" ? std::string(R"({"ret_code":"0"})")
                                                          : std::string("not json");
  });

  Json::Value login;
  login["command"] = "googlelogin";
  Json::Value match;
  match["command"] = "startmatch";
  EXPECT_EQ(selvo::kvPlayGameMessage(login)["ret_code"].asString(), "0");
  // An answer that cannot be parsed gives the caller the same code, 50001, as having no host. The
  // count below shows that this request did reach the platform.
  EXPECT_EQ(selvo::kvPlayGameMessage(match)["ret_code"].asString(), "50001");
  EXPECT_EQ(recording.count("kvPlayGameMessage"), 2);
}

}  // namespace
