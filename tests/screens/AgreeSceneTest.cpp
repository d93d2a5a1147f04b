/*
 * Drives the terms screen without a display: it launches the application as a Korean-language
 * device, taps the two check boxes at their design points, advances the clock and looks at which
 * scene follows and whether the agreement was stored. Each test owns its TestApp and gets the
 * screen through open(). Time moves in small steps, because the screen leaves only a while after
 * the second tick and the tests check both sides of that moment. The last test compares the
 * displayed paragraphs with the text file itself.
 */
#include <gtest/gtest.h>

#include "consent/AgreeScene.h"
#include "consent/GdprManager.h"
#include "core/AppManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "host/RecordingPlatform.h"
#include "tests/support/TestApp.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

// Design points of the two check boxes: 50 below each panel.
constexpr float kServiceX = 240, kServiceY = 450;
constexpr float kPersonalX = 240, kPersonalY = 50;

class AgreeSceneTest : public ::testing::Test {
 protected:
  // The manager is shared by the whole process, so it is purged before and after each test;
  // otherwise one test's country could decide the next one's way on.
  void SetUp() override { GdprManager::purgeGdprManager(); }
  void TearDown() override { GdprManager::purgeGdprManager(); }

  // A Korean device without agreement, showing the terms screen.
  AgreeScene* open(TestApp& app) {
    if (!app.launch()) return nullptr;
    // The terms screen is put up directly, so the tests do not depend on which scene the launch
    // chose. The frames after it let the replacement take effect before find() looks for the
    // screen.
    engine::Director::getInstance()->replaceScene(AgreeScene::scene());
    app.frames(2);
    return app.find<AgreeScene>();
  }

  static HeadlessOptions korean(const std::string& country = "KR") {
    HeadlessOptions options;
    options.language = "ko_KR";
    options.country = country;
    return options;
  }
};

TEST_F(AgreeSceneTest, BothBoxesLeadToTheLogoHalfASecondLaterAndStoreTheAgreement) {
  TestApp app(korean());
  AgreeScene* screen = open(app);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(AppManager::sharedAppManager()->getAgree());
  const auto screens = app.host().platform().callsNamed("sendTrackerScreenInfo");
  // Calling back() on an empty vector is undefined, so the test has to stop here if no screen was
  // reported.
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().args, std::vector<std::string>{"AGREE"});

  app.tap(kServiceX, kServiceY);
  EXPECT_TRUE(screen->isServiceTicked());
  app.tap(kPersonalX, kPersonalY);
  EXPECT_TRUE(screen->isPersonalTicked());

  // 0.4 seconds stay short of the half second and 0.2 more go past it, which fixes the delay from
  // both sides.
  app.advance(0.4f);
  EXPECT_EQ(app.sceneName(), "AgreeScene");
  EXPECT_FALSE(AppManager::sharedAppManager()->getAgree());

  app.advance(0.2f);
  EXPECT_TRUE(AppManager::sharedAppManager()->getAgree());
  EXPECT_FALSE(
      engine::UserDefault::getInstance()->getStringForKey("CDN_CROSS_NOTION_KOAPPNAME").empty());
  app.advance(1.2f);
  EXPECT_EQ(app.sceneName(), "selvo::Logo");
}

TEST_F(AgreeSceneTest, GoesToTheConsentScreenWhenTheManagerAsksForIt) {
  // The language stays Korean while the country requires consent, so the same two ticks lead to
  // GdprScene instead of the logo.
  TestApp app(korean("DE"));
  ASSERT_NE(open(app), nullptr);
  ASSERT_TRUE(GdprManager::getInstance()->checkGdprOn());

  app.tap(kServiceX, kServiceY);
  app.tap(kPersonalX, kPersonalY);
  // The first part outlasts the delay after the second tick, the other leaves time for the change
  // of scene.
  app.advance(0.6f + 0.6f);
  EXPECT_EQ(app.sceneName(), "GdprScene");
}

TEST_F(AgreeSceneTest, OneBoxAloneNeverLeaves) {
  TestApp app(korean());
  AgreeScene* screen = open(app);
  ASSERT_NE(screen, nullptr);

  // Tick, untick and tick again the upper box; the lower one stays empty.
  for (int i = 0; i < 3; ++i) app.tap(kServiceX, kServiceY);
  EXPECT_TRUE(screen->isServiceTicked());
  EXPECT_FALSE(screen->isPersonalTicked());
  // Two seconds are four times the delay, so a departure started by the single box would have
  // shown by now.
  app.advance(2);
  EXPECT_EQ(app.sceneName(), "AgreeScene");
  EXPECT_FALSE(AppManager::sharedAppManager()->getAgree());
  EXPECT_TRUE(screen->getServiceBox()->getChildren().size() > 0);
}

TEST_F(AgreeSceneTest, UntickingAfterBothWereTickedStillLeaves) {
  TestApp app(korean());
  AgreeScene* screen = open(app);
  ASSERT_NE(screen, nullptr);
  app.tap(kServiceX, kServiceY);
  app.tap(kPersonalX, kPersonalY);
  app.tap(kPersonalX, kPersonalY);
  // The departure began when both boxes were ticked, and clearing one does not call it off: the
  // agreement is stored although this box is empty by then.
  EXPECT_FALSE(screen->isPersonalTicked());
  app.advance(0.6f);
  EXPECT_TRUE(AppManager::sharedAppManager()->getAgree());
}

TEST_F(AgreeSceneTest, BackKeyEndsTheApplicationWithoutAgreeing) {
  TestApp app(korean());
  ASSERT_NE(open(app), nullptr);
  app.backKey();
  app.frames(1);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
  EXPECT_FALSE(AppManager::sharedAppManager()->getAgree());
}

TEST_F(AgreeSceneTest, ShowsEveryParagraphInOrderFromTheTop) {
  TestApp app(korean());
  AgreeScene* screen = open(app);
  ASSERT_NE(screen, nullptr);
  engine::FileUtils* files = engine::FileUtils::getInstance();
  const engine::ValueMap texts =
      files->getValueMapFromFile(files->fullPathForFilename(AgreeScene::kTextFile));
  ASSERT_FALSE(texts.empty());

  struct Panel {
    const std::vector<engine::Label*>& labels;
    int first;
    int last;
  };
  // Both ends count: 0 to 93 makes 94 labels and 100 to 141 makes 42. A label's index is its
  // number less the first one, so paragraph 102 is at index 2 of the second panel.
  for (const Panel& panel : {Panel{screen->getServiceParagraphs(), 0, 93},
                             Panel{screen->getPersonalParagraphs(), 100, 141}}) {
    ASSERT_EQ(panel.labels.size(), static_cast<size_t>(panel.last - panel.first + 1));
    for (int number = panel.first; number <= panel.last; ++number) {
      SCOPED_TRACE(number);
      engine::Label* label = panel.labels[number - panel.first];
      auto it = texts.find(AgreeScene::paragraphKey(number));
      ASSERT_NE(it, texts.end());
      EXPECT_FALSE(label->getString().empty());
      EXPECT_EQ(label->getString(), it->second.asString());
      if (number > panel.first) {
        // Each paragraph sits right below the one before it.
        engine::Label* above = panel.labels[number - panel.first - 1];
        // Y grows upwards and a label's position is its lower edge here, so position plus height
        // is its top: a label at 0 that is 30 high puts the one above it at 30.
        EXPECT_FLOAT_EQ(label->getPositionY() + label->getContentSize().height,
                        above->getPositionY());
      }
    }
    // With the last paragraph fixed at 0, the chain of heights checked above settles the place of
    // all the others.
    EXPECT_FLOAT_EQ(panel.labels.back()->getPositionY(), 0);
  }
}

}  // namespace
}  // namespace selvo
