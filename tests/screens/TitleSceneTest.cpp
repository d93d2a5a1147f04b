/*
 * Taps the title's buttons at fixed design points and checks the resulting scene, panels, popups,
 * host commands and saved switches. The fixture holds one TestApp per test and open() brings up
 * its title; hostEvent then plays the host's replies, while commandsSent and sent read back what
 * the title asked for. Sign-in runs through most of the online buttons: a tap while signed out
 * stores a pending action, and a good reply carries it out. Scene changes and slides take time, so
 * tests advance the clock before looking at their outcome.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "core/AppManager.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "game/PlayScene.h"
#include "host/RecordingPlatform.h"
#include "screens/TitleLinks.h"
#include "screens/TitleScene.h"
#include "tests/screens/OpenTitle.h"
#include "tests/support/TestApp.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

// Design points of the title's buttons.
constexpr float kSurvivalX = 140, kSurvivalY = 420;
constexpr float kStageX = 340, kStageY = 420;
constexpr float kBattleX = 240, kBattleY = 250;
constexpr float kLeaderX = 340, kAchieveX = 140, kRoundY = 135;
constexpr float kOptionX = 437, kOptionY = 701;
constexpr float kBackX = 45, kBackY = 701;
constexpr float kOpenerX = 445, kOpenerY = 30;
// The sound switch: (200, 350) on the 400 x 450 option panel centred on the screen.
constexpr float kSoundX = 240, kSoundY = 525;
// The quit question's "yes": (382.5, 65) on the 450 x 280 board centred at (240, 200).
constexpr float kQuitYesX = 397.5f, kQuitYesY = 125;
// A point on the open side panel clear of its items.
constexpr float kPanelX = 140, kPanelY = 400;

// Returns the commands in the order they were sent, so tests can compare whole sequences such as a
// sign-in followed by a match request.
std::vector<std::string> commandsSent(TestApp& app) {
  std::vector<std::string> commands;
  for (const host::HostCall& call : app.host().platform().callsNamed("kvPlayGameMessage")) {
    Json::Value request;
    // The order of the tests matters: args[0] needs a non-empty list, and looking up a key in a
    // JsonCpp value that is neither an object nor null is an error, so isObject comes before the
    // lookup.
    if (call.args.empty() || !Json::Reader().parse(call.args[0], request) || !request.isObject() ||
        !request["command"].isString())
      continue;
    commands.push_back(request["command"].asString());
  }
  return commands;
}

// Ignores position and repeats; used where other commands may have been sent as well.
bool sent(TestApp& app, const std::string& command) {
  const auto commands = commandsSent(app);
  return std::find(commands.begin(), commands.end(), command) != commands.end();
}

// Hands the text to the manager directly, and the tests check the effect right after the call
// without running a frame.
void hostEvent(const std::string& text) {
  AppManager::sharedAppManager()->KvPlayGameMessageEnd(text);
}

// Yields null instead of failing when there is no title or no layer, or when the top layer is
// another type, so tests assert on the pointer before using it.
PopLayer* topPopup(TitleScene* title) {
  if (!title || title->getLayerStack().empty()) return nullptr;
  return dynamic_cast<PopLayer*>(title->getLayerStack().back()->layer);
}

class TitleSceneTest : public ::testing::Test {
 protected:
  TitleScene* open() { return openTitle(app); }

  TestApp app;
};

TEST_F(TitleSceneTest, EntersRegisteredAndRunningWithTheVersionLabel) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(title->isTitleRunning());
  EXPECT_TRUE(title->isInputEnabled());
  EXPECT_TRUE(AppManager::sharedAppManager()->titleActive);
  // Host replies are passed on through this list, so a title that is not in it would miss sign-in
  // results and errors.
  const auto listeners = AppManager::sharedAppManager()->getKvPlayGameListener();
  EXPECT_NE(std::find(listeners.begin(), listeners.end(), title), listeners.end());
  ASSERT_NE(title->getVersionLabel(), nullptr);
  EXPECT_EQ(title->getVersionLabel()->getString(), "Ver 1.4.9GG");
}

TEST_F(TitleSceneTest, BackKeyAsksWhetherToQuitAndYesEndsTheApplication) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.backKey();
  app.frames(1);
  EXPECT_TRUE(title->isQuitShown());
  ASSERT_NE(topPopup(title), nullptr);
  // The question takes over input, so the title underneath reports itself disabled while it is up.
  EXPECT_FALSE(title->isInputEnabled());
  EXPECT_EQ(app.host().platform().count("showMidAd"), 1);
  // Asking alone must not end the application; that happens only after the tap on "yes" below.
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());

  app.tap(kQuitYesX, kQuitYesY);
  app.frames(1);
  EXPECT_FALSE(title->isQuitShown());
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

TEST_F(TitleSceneTest, BackKeyOnTheQuestionOnlyClosesIt) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  // The on-screen back button raises the same question as the back key, and the key is then used
  // to dismiss it.
  app.tap(kBackX, kBackY);
  app.frames(1);
  ASSERT_TRUE(title->isQuitShown());
  app.backKey();
  app.frames(2);
  EXPECT_FALSE(title->isQuitShown());
  EXPECT_TRUE(title->getLayerStack().empty());
  EXPECT_TRUE(title->isInputEnabled());
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(TitleSceneTest, SurvivalOpensThePlaySceneInModeZero) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  // Both values are set to the opposite of what survival mode needs, so the checks for mode 0 and
  // hostFlag true show that the button sets them.
  PlayScene::m_gamemode = 1;
  AppManager::sharedAppManager()->startInfo->hostFlag = false;
  app.tap(kSurvivalX, kSurvivalY);
  // Input is locked at the tap, before the scene has changed, which keeps a second tap from
  // starting something else during the fade.
  EXPECT_FALSE(title->isInputEnabled());
  app.advance(0.7f);
  EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
  EXPECT_EQ(PlayScene::m_gamemode, 0);
  EXPECT_TRUE(AppManager::sharedAppManager()->startInfo->hostFlag);
  // Leaving the title clears the flag that entering it set.
  EXPECT_FALSE(AppManager::sharedAppManager()->titleActive);
}

TEST_F(TitleSceneTest, StageButtonOpensTheStageSelect) {
  ASSERT_NE(open(), nullptr);
  app.tap(kStageX, kStageY);
  app.advance(0.7f);
  EXPECT_EQ(app.sceneName(), "selvo::StageScene");
  const auto tracks = app.host().platform().callsNamed("sendTrackerInfo");
  ASSERT_FALSE(tracks.empty());
  // The selection has to be the first tracker call of the run, so a tracker call added earlier in
  // launch or title setup would break this check.
  EXPECT_EQ(tracks.front().args,
            (std::vector<std::string>{"TITLE", "MAINMENU", "SELECT", "MAIN_GAME_STAGE", "1"}));
}

TEST_F(TitleSceneTest, SoundSwitchFlipsSoundAndMusicTogether) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  AppManager* manager = AppManager::sharedAppManager();
  ASSERT_TRUE(manager->getSoundOn());
  app.tap(kOptionX, kOptionY);
  ASSERT_TRUE(title->isOptionShown());

  // Sound starts on, so three taps at the same point give off, on, off. The on and off buttons
  // swap visibility each time, so exactly one of them is showing at that spot.
  for (bool expected : {false, true, false}) {
    SCOPED_TRACE(expected);
    app.tap(kSoundX, kSoundY);
    EXPECT_EQ(manager->getSoundOn(), expected);
    EXPECT_EQ(manager->getMusicOn(), expected);
    EXPECT_EQ(title->getSoundOnButton()->isVisible(), expected);
    EXPECT_EQ(title->getSoundOffButton()->isVisible(), !expected);
  }
  // The hidden button never counts, even when called straight.
  EXPECT_FALSE(
      title->onClick_Sound(title->getSoundOnButton(), nullptr, CLICK_EVENT_ENDED, 0, true));
  // The loop ended with sound off, which is why the "on" button is the hidden one; the rejected
  // click has to leave that state alone.
  EXPECT_FALSE(manager->getSoundOn());
}

TEST_F(TitleSceneTest, MainButtonsAreIgnoredWhileTheOptionPanelIsUp) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.tap(kOptionX, kOptionY);
  ASSERT_TRUE(title->isOptionShown());
  // The tap hits the stage button's own spot, and the wait would be long enough for the stage
  // scene to open if it were accepted.
  app.tap(kStageX, kStageY);
  app.advance(0.7f);
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  // With the panel up the back key closes just the panel; the quit question stays away until a
  // further press.
  app.backKey();
  app.frames(1);
  EXPECT_FALSE(title->isOptionShown());
  EXPECT_FALSE(title->isQuitShown());
}

// Each case builds its own app, because one successful sign-in would leave the following cases
// signed in.
TEST(TitleSignInTest, SignedOutButtonsSignInFirstAndThenDoWhatWasAsked) {
  struct Case {
    const char* name;
    float x, y;
    const char* afterSignIn;
  };
  for (const Case& c : {Case{"battle", kBattleX, kBattleY, "startmatch"},
                        Case{"leaderboards", kLeaderX, kRoundY, "googleleaderboard"},
                        Case{"achievements", kAchieveX, kRoundY, "googleachivement"}}) {
    SCOPED_TRACE(c.name);
    TestApp local;
    TitleScene* title = openTitle(local);
    ASSERT_NE(title, nullptr);

    local.tap(c.x, c.y);
    // The wanted action is held back: before the reply, the sign-in request is the only command
    // sent.
    EXPECT_EQ(commandsSent(local), std::vector<std::string>{"googlelogin"});
    EXPECT_TRUE(title->isSignInPending());
    EXPECT_FALSE(title->isInputEnabled());

    hostEvent(R"({"command":"googlelogin","ret_code":"0"})");
    // The exact list proves that the action follows the reply once and that sign-in is not
    // requested again.
    EXPECT_EQ(commandsSent(local), (std::vector<std::string>{"googlelogin", c.afterSignIn}));
    EXPECT_FALSE(title->isSignInPending());
    EXPECT_EQ(title->getPendingAction(), TitleScene::kPendingNone);
    // The request lock ends after three seconds.
    local.advance(3.1f);
    EXPECT_TRUE(title->isInputEnabled());
  }
}

TEST_F(TitleSceneTest, AFailedSignInDropsThePendingBattle) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.tap(kBattleX, kBattleY);
  ASSERT_EQ(title->getPendingAction(), TitleScene::kPendingBattle);
  hostEvent(R"({"command":"googlelogin","ret_code":"1"})");
  EXPECT_FALSE(title->isSignInPending());
  EXPECT_EQ(title->getPendingAction(), TitleScene::kPendingNone);
  // A later successful sign-in must not revive the battle that was dropped with the failed one.
  hostEvent(R"({"command":"googlelogin","ret_code":"0"})");
  EXPECT_FALSE(sent(app, "startmatch"));
}

TEST_F(TitleSceneTest, SignedInBattleAsksForAMatchAtOnce) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  hostEvent(R"({"command":"googlelogin","ret_code":"0"})");
  // Clears whatever was sent before the tap, so the list below holds the tap's own request and
  // would reveal an unneeded sign-in.
  app.host().platform().clearCalls();
  app.tap(kBattleX, kBattleY);
  EXPECT_EQ(commandsSent(app), std::vector<std::string>{"startmatch"});
  EXPECT_FALSE(title->isSignInPending());
}

TEST_F(TitleSceneTest, AnErrorReportShowsItsMessage) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  hostEvent(R"({"command":"onerror","ret_msg":"no|room"})");
  PopLayer* popup = topPopup(title);
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->getMessageLabel(), nullptr);
  // The text is put in square brackets after a leading newline and each '|' becomes a line break,
  // so "no|room" reads as "[no" and "room]" on separate lines.
  EXPECT_EQ(popup->getMessageLabel()->getString(), "\n[no\nroom]");
}

// Covers an invitation waiting before the title exists and one arriving while it is up. Each has
// its own reply command and its own flag.
TEST_F(TitleSceneTest, InvitationsAreAcknowledgedWhenTheTitleIsBuilt) {
  // Launching and replacing the scene are separate steps here because the flag must be set on the
  // manager before the title is built.
  ASSERT_TRUE(app.launch());
  AppManager::sharedAppManager()->loginInvited = true;
  engine::Director::getInstance()->replaceScene(TitleScene::scene());
  app.frames(2);
  EXPECT_TRUE(sent(app, "gcminviteedok"));
  EXPECT_FALSE(AppManager::sharedAppManager()->loginInvited);

  app.host().platform().clearCalls();
  hostEvent(R"({"command":"googleinviteed"})");
  EXPECT_EQ(commandsSent(app), std::vector<std::string>{"googleinviteedok"});
  EXPECT_FALSE(AppManager::sharedAppManager()->inviteReceived);
}

// Both gestures drag 100 points to the right, so distance cannot tell them apart. The first is
// held for more than 0.6 s and springs back; the second is released about four frames after the
// press and closes the panel.
TEST_F(TitleSceneTest, SidePanelClosesOnAQuickFlickButNotOnASlowDrag) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.tap(kOpenerX, kOpenerY);
  EXPECT_TRUE(title->isSideMoving());
  // The back key does nothing during the slide.
  app.backKey();
  // Long enough for the slide to finish; dragging is tested only once the panel is at rest.
  app.advance(0.4f);
  ASSERT_TRUE(title->isSideOpen());
  EXPECT_FLOAT_EQ(title->getSidePanel()->getPositionX(), TitleScene::kSideOpenX);

  app.press(kPanelX, kPanelY);
  app.frames(10);
  app.move(kPanelX + 100, kPanelY);
  app.frames(1);
  // The panel follows the finger at a reduced rate: 100 points of drag move it 30 points from its
  // open position.
  EXPECT_FLOAT_EQ(title->getSidePanel()->getPositionX(), TitleScene::kSideOpenX + 30);
  app.advance(0.6f);
  app.release(kPanelX + 100, kPanelY);
  app.frames(1);
  EXPECT_TRUE(title->isSideOpen());
  // One frame after the slow release the panel is already back at its open position, with no slide
  // to wait for.
  EXPECT_FLOAT_EQ(title->getSidePanel()->getPositionX(), TitleScene::kSideOpenX);

  app.press(kPanelX, kPanelY);
  app.frames(3);
  app.move(kPanelX + 100, kPanelY);
  app.frames(1);
  app.release(kPanelX + 100, kPanelY);
  app.advance(0.4f);
  EXPECT_FALSE(title->isSideOpen());
  EXPECT_FALSE(title->isSideMoving());
  EXPECT_FLOAT_EQ(title->getSidePanel()->getPositionX(), TitleScene::kSideParkedX);
}

TEST_F(TitleSceneTest, BackKeyClosesTheOpenSidePanelBeforeItAsksWhetherToQuit) {
  TitleScene* title = open();
  ASSERT_NE(title, nullptr);
  app.tap(kOpenerX, kOpenerY);
  app.advance(0.4f);
  ASSERT_TRUE(title->isSideOpen());

  app.backKey();
  app.frames(1);
  EXPECT_TRUE(title->isSideMoving());
  app.advance(0.4f);
  EXPECT_FALSE(title->isSideOpen());
  EXPECT_FALSE(title->isSideMoving());
  EXPECT_FLOAT_EQ(title->getSidePanel()->getPositionX(), TitleScene::kSideParkedX);
  // A closed panel is parked out of the way and also fully transparent.
  EXPECT_EQ(title->getSidePanel()->getOpacity(), 0);
  EXPECT_FALSE(title->isQuitShown());
  EXPECT_TRUE(title->getLayerStack().empty());
  // The ad belongs to the quit question, so closing the panel must not request it; the second back
  // press raises the count to 1.
  EXPECT_EQ(app.host().platform().count("showMidAd"), 0);
  EXPECT_TRUE(title->isInputEnabled());
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());

  app.backKey();
  app.frames(1);
  EXPECT_TRUE(title->isQuitShown());
  EXPECT_NE(topPopup(title), nullptr);
  EXPECT_FALSE(title->isSideOpen());
  EXPECT_EQ(app.host().platform().count("showMidAd"), 1);
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
}

TEST_F(TitleSceneTest, SocialAndVideoButtonsTakeTurns) {
  TitleScene* first = open();
  ASSERT_NE(first, nullptr);
  // Which button comes first is not assumed. The test reads it from the first title and expects
  // the reverse on the next one.
  const bool videoFirst = first->getVideoButton()->isVisible();
  EXPECT_NE(first->getSocialButton()->isVisible(), videoFirst);
  // The second title is built in the same app, so the turn has to be remembered outside the scene.
  engine::Director::getInstance()->replaceScene(TitleScene::scene());
  app.frames(2);
  TitleScene* second = app.find<TitleScene>();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getVideoButton()->isVisible(), !videoFirst);
}

TEST(TitleLinksTest, OnlyWebAddressesOverrideTheSocialPage) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  struct Case {
    const char* stored;
    const char* expected;
  };
  for (const Case& c : {Case{"", titlelinks::kDefaultSocialUrl},
                        Case{"https://example.org/page", "https://example.org/page"},
                        Case{"http://example.org", "http://example.org"},
                        Case{"file:///etc/passwd", titlelinks::kDefaultSocialUrl},
                        Case{"https://", titlelinks::kDefaultSocialUrl},
                        Case{"https://a b", titlelinks::kDefaultSocialUrl}}) {
    SCOPED_TRACE(c.stored);
    // One app serves all the cases, so socialPageUrl has to read the stored value anew at each
    // call.
    engine::UserDefault::getInstance()->setStringForKey(titlelinks::kSocialUrlKey, c.stored);
    EXPECT_EQ(titlelinks::socialPageUrl(), c.expected);
  }
}

}  // namespace
}  // namespace selvo
