/*
 * Checks how a device language and screen height select art folders, and how the application
 * launches, resizes and moves between background and foreground. The folder tests call the lookup
 * functions directly, without an application. The other tests build a headless TestApp, launch it,
 * and then inspect the director, view, search paths and audio backend that the launch has set up.
 * Those objects and the manager are reached through shared accessors, so launch has to succeed
 * before a test looks at them, which is why each one asserts it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "core/ResourceFolders.h"
#include "core/launch/AppDelegate.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/scene/Director.h"
#include "tests/support/TestApp.h"
#include "tests/support/TestImages.h"
#include "ui/KvLayer.h"

namespace {

using selvo::HeadlessOptions;
using selvo::TestApp;

struct LanguageCase {
  const char* language;
  const char* record;
  const char* folder;
};

// Matching ignores case and accepts both "_" and "-" after the language. Chinese needs more than
// its first two letters: TW, HK and Hant select the traditional record, while CN, Hans and a bare
// "zh" select the simplified one. "in" and "id" both mean Indonesian. An unlisted language, an
// empty text or a single letter falls back to the default record, whose folder is the English one.
TEST(ResourceFoldersTest, LanguagePrefixesChooseTheirRecord) {
  const LanguageCase cases[] = {
      {"ko", "Korean", "gfx/game/kor"},
      {"KO", "Korean", "gfx/game/kor"},
      {"ko_KR", "Korean", "gfx/game/kor"},
      {"ja_JP", "Japanese", "gfx/game/ja"},
      {"zh_TW", "Chinese traditional", "gfx/game/zh_tw"},
      {"zh_HK", "Chinese traditional", "gfx/game/zh_tw"},
      {"zh-hant", "Chinese traditional", "gfx/game/zh_tw"},
      {"zh-Hant-TW", "Chinese traditional", "gfx/game/zh_tw"},
      {"zh-hk", "Chinese traditional", "gfx/game/zh_tw"},
      {"zh_CN", "Chinese simplified", "gfx/game/zh_cn"},
      {"zh-hans", "Chinese simplified", "gfx/game/zh_cn"},
      {"zh", "Chinese simplified", "gfx/game/zh_cn"},
      {"es_ES", "Spanish", "gfx/game/es"},
      {"in_ID", "Indonesian", "gfx/game/id"},
      {"id_ID", "Indonesian", "gfx/game/id"},
      {"de_DE", "German", "gfx/game/de"},
      {"tr", "Turkish", "gfx/game/tr"},
      {"TH", "Thai", "gfx/game/th"},
      {"pl_PL", "default", "gfx/game/en"},
      {"", "default", "gfx/game/en"},
      {"k", "default", "gfx/game/en"},
  };
  for (const LanguageCase& c : cases) {
    const selvo::LanguageResource& r = selvo::languageResource(c.language);
    EXPECT_STREQ(r.name, c.record) << c.language;
    EXPECT_STREQ(r.resource.directory, c.folder) << c.language;
  }
}

// The folders come in search order, so a picture missing from the German folder can still be found
// in the English one. When the language's own folder is already the English one, as for "en_US" or
// an empty text, it must appear once, not twice.
TEST(ResourceFoldersTest, EnglishArtStandsBehindEveryOtherLanguage) {
  using Folders = std::vector<std::string>;
  EXPECT_EQ(selvo::languageFolders("de_DE"), (Folders{"gfx/game/de", "gfx/game/en"}));
  EXPECT_EQ(selvo::languageFolders("ko_KR"), (Folders{"gfx/game/kor", "gfx/game/en"}));
  EXPECT_EQ(selvo::languageFolders("en_US"), (Folders{"gfx/game/en"}));
  EXPECT_EQ(selvo::languageFolders(""), (Folders{"gfx/game/en"}));
}

TEST(ResourceFoldersTest, EveryTierUsesTheSmallArt) {
  for (float height : {480.0f, 800.0f, 1280.0f, 1920.0f, 2960.0f}) {
    const selvo::Resource& tier = selvo::resolutionResource(height);
    EXPECT_STREQ(tier.directory, "gfx/game/small");
    EXPECT_EQ(tier.size.height, 800);
  }
}

// Counts search paths that end in the folder plus exactly one more character, the trailing
// separator. For "/gfx/game/en/", 13 characters long, and the 11-character "gfx/game/en", the
// comparison starts at 13 - 11 - 1 = 1. The size test comes first because the subtraction is
// unsigned and would wrap on a shorter path.
int countPath(const std::string& folder) {
  const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
  return static_cast<int>(std::count_if(paths.begin(), paths.end(), [&](const std::string& p) {
    return p.size() >= folder.size() + 1 &&
           p.compare(p.size() - folder.size() - 1, folder.size(), folder) == 0;
  }));
}

TEST(LaunchTest, StartsOnTheLogoOnTheExactFitDesignArea) {
  HeadlessOptions options;
  options.frameWidth = 1080;
  options.frameHeight = 1920;
  // Polish has no art record of its own, so the launch should add the English folder once and no
  // Korean one.
  options.language = "pl_PL";
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(app.sceneName(), "selvo::Logo");
  engine::Director* director = engine::Director::getInstance();
  engine::GLView* view = director->getOpenGLView();
  EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(480, 800));
  EXPECT_EQ(view->getResolutionPolicy(), engine::ResolutionPolicy::EXACT_FIT);
  // Exact fit stretches each axis by itself: 1080 / 480 = 2.25 across and 1920 / 800 = 2.4 down.
  // Equal scales here would mean that another policy was applied.
  EXPECT_FLOAT_EQ(view->getScaleX(), 1080.0f / 480);
  EXPECT_FLOAT_EQ(view->getScaleY(), 1920.0f / 800);
  // The art tier is 800 high, the same as the design area, so pictures need no further scaling.
  EXPECT_FLOAT_EQ(director->getContentScaleFactor(), 1.0f);
  EXPECT_FLOAT_EQ(director->getAnimationInterval(), 1.0f / 60);
  EXPECT_EQ(countPath("gfx/game/small"), 1);
  EXPECT_EQ(countPath("gfx/game/en"), 1);
  EXPECT_EQ(countPath("gfx/game/kor"), 0);
}

TEST(LaunchTest, PlayTargetOpensThePlaySceneDirectly) {
  HeadlessOptions options;
  // Setting a play target makes the launch skip the logo, and the start information must already
  // be filled in when the scene opens.
  options.play = {0, 0};
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
  EXPECT_TRUE(selvo::AppManager::sharedAppManager()->startInfo->hostFlag);
}

TEST(LaunchTest, KoreanDeviceAddsTheKoreanArtFolderBeforeTheEnglishOne) {
  HeadlessOptions options;
  options.language = "ko_KR";
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  EXPECT_EQ(countPath("gfx/game/kor"), 1);
  // This count also protects the order check below: if the English folder were missing, its search
  // would return the end iterator, and any Korean position would pass as smaller.
  EXPECT_EQ(countPath("gfx/game/en"), 1);
  const auto& paths = engine::FileUtils::getInstance()->getSearchPaths();
  const auto at = [&](const char* folder) {
    return std::find_if(paths.begin(), paths.end(),
                        [&](const std::string& p) { return p.find(folder) != std::string::npos; });
  };
  EXPECT_LT(at("gfx/game/kor"), at("gfx/game/en"));
}

// The data folder is declared outside the loop, so it outlives each application and carries the
// stored counter from one launch to the next: 1, 2, 3.
TEST(LaunchTest, EachLaunchCountsOnePlay) {
  selvo::testing::TempFolder data;
  for (int launch = 1; launch <= 3; ++launch) {
    HeadlessOptions options;
    options.dataDir = data.path();
    TestApp app(options);
    ASSERT_TRUE(app.launch());
    EXPECT_EQ(selvo::AppManager::sharedAppManager()->getPlayCnt(), launch);
  }
}

TEST(LaunchTest, ScreenSizeChangesApplyOnlyRealNewSizes) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
  struct Case {
    int w, h;
    engine::Size expected;
  };
  // The cases run in order on one view, so a rejected size must leave the last accepted one. A
  // zero or negative side rejects the whole change: 0 x 900 keeps 480 x 800, and -5 x -5 later
  // keeps 720 x 1280. Repeating 720 x 1280 changes nothing.
  const Case cases[] = {{480, 800, {480, 800}},   {0, 900, {480, 800}},     {720, -1, {480, 800}},
                        {720, 1280, {720, 1280}}, {720, 1280, {720, 1280}}, {-5, -5, {720, 1280}}};
  for (const Case& c : cases) {
    app.host().resize(c.w, c.h);
    EXPECT_EQ(view->getFrameSize(), c.expected) << c.w << " x " << c.h;
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(480, 800));
  }
  // The design area stays 480 wide through every resize, so the final width gives 720 / 480 = 1.5.
  EXPECT_FLOAT_EQ(view->getScaleX(), 1.5f);
}

// A layer that counts the pause and resume calls it receives, so that a test can tell which of two
// layers in the same scene was notified.
class MainLayerProbe : public KvLayer {
 public:
  static MainLayerProbe* create() {
    auto* l = new MainLayerProbe();
    l->init();
    l->autorelease();
    return l;
  }
  void onPause() override { ++pauses; }
  void onResume() override { ++resumes; }
  int pauses = 0;
  int resumes = 0;
};

// Two identical probes sit in the running scene, but only one is registered as the main layer. The
// other one's zero counts show that being in the scene is not enough to be notified.
TEST(LifecycleTest, BackgroundPausesAndOnlyTheMainLayerIsTold) {
  TestApp app;
  ASSERT_TRUE(app.launch());
  MainLayerProbe* main = MainLayerProbe::create();
  MainLayerProbe* other = MainLayerProbe::create();
  app.runningScene()->addChild(main);
  app.runningScene()->addChild(other);
  selvo::AppManager::sharedAppManager()->setMainLayer(main);
  auto* audio =
      dynamic_cast<engine::SilentAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
  ASSERT_NE(audio, nullptr);
  // Drops whatever the launch logged, so that the pause and resume entries searched for below come
  // from this test alone.
  audio->clearLog();

  // The flag is global and may still be set from earlier, so it is cleared first; otherwise the
  // check after entering the background would prove nothing.
  g_pauseApp = false;
  app.host().enterBackground();
  EXPECT_TRUE(g_pauseApp);
  EXPECT_TRUE(engine::Director::getInstance()->isPaused());
  EXPECT_EQ(main->pauses, 1);
  EXPECT_EQ(other->pauses, 0);

  app.host().enterForeground();
  EXPECT_FALSE(engine::Director::getInstance()->isPaused());
  EXPECT_EQ(main->resumes, 1);
  EXPECT_EQ(other->resumes, 0);
  // The music waits for the host's sound-resume callback.
  EXPECT_TRUE(g_pauseApp);
  const auto& log = audio->getLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "bgm pause"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "bgm resume"), log.end());
  // The manager is shared and would otherwise keep pointing at a probe that belongs to this test's
  // scene.
  selvo::AppManager::sharedAppManager()->setMainLayer(nullptr);
}

// No main layer is registered by this test. The two extra frames let work left over from the
// switch run before the scene is checked.
TEST(LifecycleTest, BackgroundWithoutMainLayerIsQuiet) {
  HeadlessOptions options;
  options.play = {1, 0};
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  app.host().enterBackground();
  app.host().enterForeground();
  app.frames(2);
  EXPECT_EQ(app.sceneName(), "selvo::PlayScene");
}

}  // namespace
