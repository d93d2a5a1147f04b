/*
 * Drives the logo screen in a launched test app and checks, in simulated time, that it reports
 * itself to the tracker and slides over to the title after three seconds. Each test builds its own
 * app and opens the logo first, so its count of seconds starts from a fresh screen.
 */
#include <gtest/gtest.h>

#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "host/RecordingPlatform.h"
#include "screens/Logo.h"
#include "tests/support/TestApp.h"

namespace selvo {
namespace {

// Runs a fresh logo in a launched application.
void openLogo(TestApp& app) {
  ASSERT_TRUE(app.launch());
  engine::Director::getInstance()->replaceScene(Logo::scene());
  app.frames(1);
  ASSERT_EQ(app.sceneName(), "selvo::Logo");
}

TEST(LogoTest, ReportsItselfAndLeadsToTheTitleAfterThreeSeconds) {
  TestApp app;
  openLogo(app);
  const auto screens = app.host().platform().callsNamed("sendTrackerScreenInfo");
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.back().args, std::vector<std::string>{"LOGO"});

  // 2.9 seconds stay short of the three. The next 0.8 bring the sum to 3.7, past the leave at 3
  // and the half-second slide.
  app.advance(2.9f);
  EXPECT_EQ(app.sceneName(), "selvo::Logo");
  // The slide-in takes half a second more.
  app.advance(0.2f + 0.6f);
  EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
}

TEST(LogoTest, GoesToTheTitleWhateverThePlayCountWhenTheCatalogueIsNotReady) {
  struct Case {
    int playCount;
    bool invited;
  };
  for (const Case& c : {Case{1, false}, Case{5, false}, Case{5, true}}) {
    SCOPED_TRACE(c.playCount);
    TestApp app;
    openLogo(app);
    AppManager::sharedAppManager()->setPlayCnt(c.playCount);
    AppManager::sharedAppManager()->loginInvited = c.invited;
    app.advance(3.8f);
    EXPECT_EQ(app.sceneName(), "selvo::TitleScene");
  }
}

TEST(LogoTest, IgnoresInputOnceItLeaves) {
  TestApp app;
  openLogo(app);
  Logo* logo = app.find<Logo>();
  ASSERT_NE(logo, nullptr);
  EXPECT_TRUE(logo->isInputEnabled());
  // At 3.05 seconds the slide has begun but not ended, so the logo found earlier can still be
  // asked.
  app.advance(3.05f);
  EXPECT_EQ(logo->getTickCount(), Logo::kLeaveTick);
  EXPECT_FALSE(logo->isInputEnabled());
}

}  // namespace
}  // namespace selvo
