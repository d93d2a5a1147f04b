/*
 * Walks through the consent flow without a display: which countries get the question, what each
 * answer stores, and how a later withdrawal ends the application. Two stored flags, under
 * kAgreeKey and kCheckOnKey, carry the answer from one launch to the next; the tests imitate a
 * relaunch by purging the manager while the settings stay. Popup buttons are looked up by their
 * position on the board and tapped at their centre. The withdrawal tests start from a player who
 * has agreed, with the screen's own popup removed first.
 */
#include <gtest/gtest.h>

#include "consent/GdprLinks.h"
#include "consent/GdprManager.h"
#include "consent/GdprScene.h"
#include "consent/GdprWithdraw.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/RecordingPlatform.h"
#include "tests/support/TestApp.h"
#include "ui/GdprPopLayer.h"
#include "ui/KvLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

engine::UserDefault* settings() { return engine::UserDefault::getInstance(); }

HeadlessOptions inCountry(const std::string& country) {
  HeadlessOptions options;
  options.language = "en";
  options.country = country;
  return options;
}

// A fresh manager, as at the next launch of the same installation.
GdprManager* relaunchManager() {
  // Only the object in memory goes; the stored settings survive, so the new manager has to find an
  // earlier answer there.
  GdprManager::purgeGdprManager();
  return GdprManager::getInstance();
}

// The design point at the centre of a button.
engine::Vec2 centreOf(engine::Node* node) {
  // Half the size is a point in the node's own coordinates, (50, 20) for a button of 100 by 40;
  // the conversion then takes in where its parents sit.
  const engine::Size size = node->getContentSize();
  return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

void tapNode(TestApp& app, engine::Node* node) {
  // A failed ASSERT leaves only this helper: the missing button is reported and no tap is made,
  // but the calling test runs on.
  ASSERT_NE(node, nullptr);
  const engine::Vec2 p = centreOf(node);
  app.tap(p.x, p.y);
}

// The front-most popup's button whose image sits at (x, y) on the board.
TouchSprite* buttonAt(GdprPopLayer* popup, float x, float y) {
  if (!popup || !popup->getBoard()) return nullptr;
  for (engine::Node* child : popup->getBoard()->getChildren()) {
    auto* button = dynamic_cast<TouchSprite*>(child);
    // Exact comparison works because callers pass whole numbers, which a float holds without
    // rounding.
    if (button && button->getPositionX() == x && button->getPositionY() == y) return button;
  }
  return nullptr;
}

GdprPopLayer* topPopup(KvLayer* owner) {
  if (!owner || owner->getLayerStack().empty()) return nullptr;
  // The last entry of the stack is the layer in front. The cast gives null if that layer is of
  // another kind, and buttonAt() and tapNode() turn this into a reported failure.
  return dynamic_cast<GdprPopLayer*>(owner->getLayerStack().back()->layer);
}

class GdprTest : public ::testing::Test {
 protected:
  void SetUp() override { GdprManager::purgeGdprManager(); }
  void TearDown() override { GdprManager::purgeGdprManager(); }

  void showScene(TestApp& app, engine::Scene* scene) {
    engine::Director::getInstance()->replaceScene(scene);
    app.frames(2);
  }
};

TEST_F(GdprTest, LaunchCheckByCountry) {
  struct Case {
    const char* country;
    bool screen;
  };
  // Lower case and a three-letter code count like "DE", and Norway counts although it is not an EU
  // member. "null" in either case, an empty text and a single letter are treated as needing no
  // consent.
  for (const Case& c : {Case{"DE", true}, Case{"de", true}, Case{"NO", true}, Case{"GBR", true},
                        Case{"KR", false}, Case{"US", false}, Case{"null", false},
                        Case{"NULL", false}, Case{"", false}, Case{"D", false}}) {
    SCOPED_TRACE(c.country);
    TestApp app(inCountry(c.country));
    ASSERT_TRUE(app.launch());
    GdprManager* manager = relaunchManager();
    EXPECT_EQ(manager->getCountry(), c.country);
    EXPECT_EQ(manager->checkGdprOn(), c.screen);
    EXPECT_EQ(manager->isConsentScreenNeeded(), c.screen);
    EXPECT_EQ(manager->isConsentApplies(), c.screen);
    // The default is true, so the rows that expect false pass only if false was really stored.
    EXPECT_EQ(settings()->getBoolForKey(GdprManager::kCheckOnKey, true), c.screen);
    EXPECT_FALSE(settings()->getBoolForKey(GdprManager::kAgreeKey, false));
    // A country that needs no consent is never asked again.
    if (!c.screen) {
      EXPECT_FALSE(relaunchManager()->checkGdprOn());
    }
    GdprManager::purgeGdprManager();
  }
}

TEST_F(GdprTest, AgreeingLeadsToTheLogoAndLaterLaunchesSkipTheScreen) {
  TestApp app(inCountry("DE"));
  ASSERT_TRUE(app.launch());
  ASSERT_TRUE(relaunchManager()->checkGdprOn());
  showScene(app, GdprScene::scene());
  auto* screen = app.find<GdprScene>();
  ASSERT_NE(screen, nullptr);

  tapNode(app, buttonAt(screen->getPopup(), 225, 88));
  // This read and the next take the opposite of the expected value as default, so a key that was
  // never written fails the test.
  EXPECT_TRUE(settings()->getBoolForKey(GdprManager::kAgreeKey, false));
  EXPECT_FALSE(settings()->getBoolForKey(GdprManager::kCheckOnKey, true));
  app.advance(0.3f);
  EXPECT_EQ(app.sceneName(), "selvo::Logo");

  GdprManager* next = relaunchManager();
  EXPECT_FALSE(next->checkGdprOn());
  EXPECT_FALSE(next->isConsentScreenNeeded());
  // Agreeing ends the question, not the rule: consent still applies to this player although the
  // screen is no longer needed.
  EXPECT_TRUE(next->isConsentApplies());
}

TEST_F(GdprTest, LearnMoreOpensTheInformationPageAndKeepsThePopup) {
  TestApp app(inCountry("FR"));
  ASSERT_TRUE(app.launch());
  ASSERT_TRUE(relaunchManager()->checkGdprOn());
  showScene(app, GdprScene::scene());
  auto* screen = app.find<GdprScene>();
  ASSERT_NE(screen, nullptr);

  tapNode(app, buttonAt(screen->getPopup(), 380, 185));
  app.frames(2);
  const auto opened = app.host().platform().callsNamed("gdpr_openUrl");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].args, std::vector<std::string>{gdpr::detailUrl()});
  // The same popup must still be in front: opening the page is no answer, so the question stays
  // and nothing is stored.
  EXPECT_EQ(topPopup(screen), screen->getPopup());
  EXPECT_FALSE(settings()->getBoolForKey(GdprManager::kAgreeKey, false));
}

TEST_F(GdprTest, BackKeyOnTheConsentScreenEndsTheApplicationWithoutStoring) {
  TestApp app(inCountry("DE"));
  ASSERT_TRUE(app.launch());
  ASSERT_TRUE(relaunchManager()->checkGdprOn());
  showScene(app, GdprScene::scene());
  app.backKey();
  app.frames(1);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  EXPECT_FALSE(settings()->getBoolForKey(GdprManager::kAgreeKey, false));
  // Leaving with the back key stores no answer, so the next launch has to ask again.
  EXPECT_TRUE(relaunchManager()->checkGdprOn());
}

TEST_F(GdprTest, DetailAddressTakesOnlyAPlainHttpsServerFromTheSettings) {
  TestApp app(inCountry("US"));
  ASSERT_TRUE(app.launch());
  const std::string fallback = std::string(gdpr::kDefaultServer) + gdpr::kDetailPath;
  struct Case {
    const char* stored;
    std::string url;
  };
  // A plain https host, with or without a port, gets the page's path appended. An empty setting,
  // another scheme, or a server with a path and query of its own falls back to the default
  // address.
  for (const Case& c :
       {Case{"", fallback},
        Case{"https://gdpr.example.org", "https://gdpr.example.org/GdprServer/aosdesc.html"},
        Case{"https://host:8443", "https://host:8443/GdprServer/aosdesc.html"},
        Case{"http://gdpr.example.org", fallback}, Case{"https://evil.example/?x=", fallback},
        Case{"javascript:alert(1)", fallback}}) {
    SCOPED_TRACE(c.stored);
    // The setting changes while one application keeps running, so the address has to follow the
    // stored value at each call.
    settings()->setStringForKey(gdpr::kServerKey, c.stored);
    EXPECT_EQ(gdpr::detailUrl(), c.url);
  }
}

class GdprWithdrawTest : public GdprTest {
 protected:
  // An EU player who agreed earlier, on a screen that offers the withdrawal.
  KvLayer* agreedOwner(TestApp& app) {
    if (!app.launch()) return nullptr;
    GdprManager* manager = relaunchManager();
    manager->checkGdprOn();
    manager->setAgree();
    showScene(app, GdprScene::scene());
    auto* owner = app.find<GdprScene>();
    // Answer the screen's own question away so only the withdrawal popups remain.
    if (owner && owner->getPopup()) owner->removeLayer(owner->getPopup());
    // The frame lets the removal finish; KeepingTheConsentChangesNothing later expects the layer
    // stack to be empty.
    app.frames(1);
    return owner;
  }
};

TEST_F(GdprWithdrawTest, ConfirmedRefusalStoresItAndEndsTheApplicationShortlyAfter) {
  TestApp app(inCountry("DE"));
  KvLayer* owner = agreedOwner(app);
  ASSERT_NE(owner, nullptr);
  bool left = false;
  ASSERT_NE(GdprWithdraw::show(owner, [&] { left = true; }), nullptr);

  GdprPopLayer* question = topPopup(owner);
  // The sides swap between the two popups: on the question 335 refuses and 115 keeps, on the
  // notice 115 confirms and 335 backs out.
  tapNode(app, buttonAt(question, 335, 88));
  GdprPopLayer* notice = topPopup(owner);
  ASSERT_NE(notice, nullptr);
  // Without a second popup the next tap would land on the question's own button at 115, which
  // keeps the consent.
  ASSERT_NE(notice, question);
  tapNode(app, buttonAt(notice, 115, 88));
  EXPECT_FALSE(settings()->getBoolForKey(GdprManager::kAgreeKey, true));
  EXPECT_TRUE(settings()->getBoolForKey(GdprManager::kCheckOnKey, false));
  EXPECT_FALSE(GdprManager::getInstance()->isConsentApplies());

  // The end comes in two steps: by 0.2 seconds the callback has run and input is off while the
  // application still runs, and by 0.4 it has ended.
  app.advance(0.2f);
  EXPECT_TRUE(left);
  EXPECT_FALSE(owner->isInputEnabled());
  EXPECT_FALSE(engine::Director::getInstance()->isEnded());
  app.advance(0.2f);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());

  // The next launch asks again.
  EXPECT_TRUE(relaunchManager()->checkGdprOn());
}

TEST_F(GdprWithdrawTest, KeepingTheConsentChangesNothing) {
  struct Case {
    const char* name;
    // Answers the question, then the notice if one came up.
    std::function<void(TestApp&, KvLayer*)> answer;
  };
  const Case cases[] = {
      {"keep on the question",
       [](TestApp& app, KvLayer* owner) { tapNode(app, buttonAt(topPopup(owner), 115, 88)); }},
      {"back key on the question", [](TestApp& app, KvLayer*) { app.backKey(); }},
      {"no on the notice",
       [](TestApp& app, KvLayer* owner) {
         tapNode(app, buttonAt(topPopup(owner), 335, 88));
         // topPopup() is asked again because the first tap brought up the notice; the same
         // position now means no.
         tapNode(app, buttonAt(topPopup(owner), 335, 88));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestApp app(inCountry("DE"));
    KvLayer* owner = agreedOwner(app);
    ASSERT_NE(owner, nullptr);
    ASSERT_NE(GdprWithdraw::show(owner), nullptr);
    c.answer(app, owner);
    // One second is well past the 0.4 in which a confirmed refusal ends the application, so a late
    // ending would be noticed.
    app.advance(1);
    EXPECT_FALSE(engine::Director::getInstance()->isEnded());
    EXPECT_TRUE(owner->getLayerStack().empty());
    EXPECT_TRUE(owner->isInputEnabled());
    EXPECT_TRUE(settings()->getBoolForKey(GdprManager::kAgreeKey, false));
    EXPECT_TRUE(GdprManager::getInstance()->isConsentApplies());
    EXPECT_FALSE(relaunchManager()->checkGdprOn());
    // Purged inside the loop so that the next row does not start with this row's manager.
    GdprManager::purgeGdprManager();
  }
}

TEST_F(GdprTest, WithdrawNeedsAnOwner) { EXPECT_EQ(GdprWithdraw::show(nullptr), nullptr); }

}  // namespace
}  // namespace selvo
