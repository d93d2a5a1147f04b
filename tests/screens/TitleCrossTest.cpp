/*
 * Stores a list of cross promotions, opens the title screen and checks which popups come up and
 * what the host is told about them. fillList writes the entries to UserDefault and image files to
 * the writable folder, and openTitle then builds the title that shows them. The tests dismiss
 * popups with the back key or a tap, then compare the platform's recorded calls, the title's layer
 * stack and the state of CrossManager. Each test launches the app, fills the list and opens the
 * title in that order.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include "core/AppManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/RecordingPlatform.h"
#include "promo/CrossManager.h"
#include "screens/TitleScene.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestImages.h"
#include "ui/PopLayer.h"

namespace selvo {
namespace {

// Packages of the cross popups reported as shown, in order.
std::vector<std::string> shownPackages(TestApp& app) {
  std::vector<std::string> packages;
  for (const host::HostCall& call : app.host().platform().callsNamed("cross_sendAnalytics")) {
    Json::Value report;
    // The argument count is checked before indexing, and a failed parse skips the call, so
    // unrelated analytics never reach the result.
    if (call.args.size() != 2 || call.args[0] != "show_noti_cross" ||
        !Json::Reader().parse(call.args[1], report))
      continue;
    const Json::Value& package = report["params"][0]["package"];
    // A report without a string package still adds an empty entry, so the number of popups stays
    // right while a comparison of names fails.
    packages.push_back(package.isString() ? package.asString() : "");
  }
  return packages;
}

PopLayer* topPopup(TitleScene* title) {
  if (!title || title->getLayerStack().empty()) return nullptr;
  return dynamic_cast<PopLayer*>(title->getLayerStack().back()->layer);
}

// A list of entries; only those marked present get their image in the writable folder.
void fillList(const std::vector<bool>& present) {
  CrossManager* cross = CrossManager::getInstance();
  engine::UserDefault* store = engine::UserDefault::getInstance();
  const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
  // With {false, true, false} the store gets addresses and packages for entries 0 to 2 and a count
  // of 3, but only cross1.png is written to disk.
  for (size_t i = 0; i < present.size(); ++i) {
    const std::string name = "cross" + std::to_string(i) + ".png";
    store->setStringForKey(("CDN_CROSS_URL" + std::to_string(i)).c_str(),
                           "https://cdn.example.org/img/" + name);
    store->setStringForKey(("CDN_CROSS_PACKAGE" + std::to_string(i)).c_str(),
                           "pkg." + std::to_string(i));
    if (present[i]) testing::writeSolidPng(folder + name, 240, 400, {200, 40, 40, 255});
  }
  store->setIntegerForKey("CDN_CROSS_CNT", static_cast<int>(present.size()));
  store->setIntegerForKey("CDN_CROSS_IDX", 0);
  cross->setCrossOn(true);
  AppManager::sharedAppManager()->setPlayCnt(3);
}

TitleScene* openTitle(TestApp& app) {
  engine::Director::getInstance()->replaceScene(TitleScene::scene());
  app.frames(2);
  return app.find<TitleScene>();
}

TEST(TitleCrossTest, ShowsEachEntryInTurnAndThenTheBanner) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  fillList({true, true, true});
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);

  for (int shown = 1; shown <= 3; ++shown) {
    SCOPED_TRACE(shown);
    ASSERT_NE(topPopup(title), nullptr);
    EXPECT_EQ(shownPackages(app).size(), static_cast<size_t>(shown));
    // Only the second popup is tapped, so a single goMarketApp call for pkg.1 is expected; the
    // back key closes the other two without opening the market.
    if (shown == 2)
      app.tap(240, 400);  // the promoted image fills the screen
    else
      app.backKey();
    app.frames(2);
  }
  EXPECT_EQ(shownPackages(app), (std::vector<std::string>{"pkg.0", "pkg.1", "pkg.2"}));
  EXPECT_EQ(app.host().platform().callsNamed("goMarketApp").size(), 1u);
  EXPECT_EQ(app.host().platform().callsNamed("goMarketApp")[0].args,
            (std::vector<std::string>{"4", "pkg.1"}));
  EXPECT_TRUE(title->getLayerStack().empty());
  EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
  EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 0);
  EXPECT_EQ(app.host().platform().calls().back().name, "showAd");
}

TEST(TitleCrossTest, EntriesWithoutAnImageAreSkipped) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  fillList({false, true, false});
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(shownPackages(app), std::vector<std::string>{"pkg.1"});
  // Entry 0 has no image and is passed over, entry 1 is shown, and the index already points at
  // entry 2. That one has no image either, so closing the popup brings up nothing more.
  EXPECT_EQ(CrossManager::getInstance()->getCrossIndex(), 2);
  app.backKey();
  app.frames(2);
  EXPECT_EQ(shownPackages(app).size(), 1u);
  EXPECT_TRUE(title->getLayerStack().empty());
  EXPECT_FALSE(CrossManager::getInstance()->getCrossOn());
}

TEST(TitleCrossTest, FirstPlayShowsNoPopupAndClearsTheList) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  fillList({true});
  // Has to follow fillList, which sets the play count to 3.
  AppManager::sharedAppManager()->setPlayCnt(1);
  TitleScene* title = openTitle(app);
  ASSERT_NE(title, nullptr);
  EXPECT_TRUE(shownPackages(app).empty());
  EXPECT_TRUE(title->getLayerStack().empty());
  EXPECT_EQ(CrossManager::getInstance()->getCrossCnt(), 0);
}

}  // namespace
}  // namespace selvo
