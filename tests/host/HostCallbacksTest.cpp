#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "TestApp.h"
#include "battle/PlayGameBridge.h"
#include "core/AppDelegate.h"
#include "core/AppManager.h"
#include "host/HostCallbacks.h"
#include "platform/AudioEngine.h"
#include "platform/SilentAudioBackend.h"
#include "platform/UserDefault.h"
#include "scene/Director.h"
#include "ui/KvLayer.h"

namespace {

using selvo::AppManager;
using selvo::PlayGameBridge;

class PauseCounter : public KvLayer {
 public:
  void onPause() override { ++pauses; }
  int pauses = 0;
};

class HostCallbacksTest : public ::testing::Test {
 protected:
  // How often the music was resumed since launch.
  static int musicResumes() {
    auto* audio =
        dynamic_cast<engine::SilentAudioBackend*>(engine::AudioEngine::getInstance()->getBackend());
    if (!audio) return -1;
    return static_cast<int>(
        std::count(audio->getLog().begin(), audio->getLog().end(), "bgm resume"));
  }

  void SetUp() override {
    PlayGameBridge::s_kvPlayGameMessageArr.clear();
    g_pauseApp = false;
  }
  void TearDown() override {
    PlayGameBridge::s_kvPlayGameMessageArr.clear();
    host::setInstallPackageHook(nullptr);
    host::setMoreSetHook(nullptr);
    g_pauseApp = false;
  }
};

TEST_F(HostCallbacksTest, PlayGameEventsFromAHostThreadAreOnlyQueued) {
  const std::string first = R"({"command":"googlelogin","ret_code":"0"})";
  const std::string second = R"({"command":"onmessage","ret_msg":"x"})";
  std::thread hostThread([&] {
    host::NativeKvPlayGameMessageEnd(first);
    host::NativeKvPlayGameMessageEnd(second);
  });
  hostThread.join();

  EXPECT_EQ(PlayGameBridge::s_kvPlayGameMessageArr.size(), 2u);
  std::string front;
  ASSERT_TRUE(PlayGameBridge::s_kvPlayGameMessageArr.front(front));
  EXPECT_EQ(front, first);
}

TEST_F(HostCallbacksTest, SoundResumesOnceAfterThePause) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  host::NativeSetSoundResume();
  EXPECT_EQ(musicResumes(), 0) << "not paused";

  g_pauseApp = true;
  host::NativeSetSoundResume();
  host::NativeSetSoundResume();
  EXPECT_EQ(musicResumes(), 1);
  EXPECT_FALSE(g_pauseApp);
}

struct CountryCase {
  int code;
  bool korean;
};

TEST_F(HostCallbacksTest, HostFlagsAreRecorded) {
  for (const CountryCase c : {CountryCase{1, true}, CountryCase{0, false}, CountryCase{2, false},
                              CountryCase{-1, false}, CountryCase{1, true}}) {
    host::NativeCountryCode(c.code);
    EXPECT_EQ(host::m_bIsKor, c.korean) << c.code;
  }
  host::NativeContinueGame(true);
  EXPECT_TRUE(host::continueAndroidAgree);
  host::NativeContinueGame(false);
  EXPECT_FALSE(host::continueAndroidAgree);
}

TEST_F(HostCallbacksTest, MoreGamesCallbacksReachTheirHooks) {
  host::NativeInstallPackage("com.korvane.a");
  host::NativeMoreSet("AOS_PACKAGE", "webp", "", "com.korvane.selvo", "https://cdn/more", 1);

  std::string installed;
  std::vector<std::string> moreTexts;
  int moreValue = 0;
  host::setInstallPackageHook([&installed](const std::string& packages) { installed = packages; });
  host::setMoreSetHook([&](const std::string& a, const std::string& b, const std::string& c,
                           const std::string& d, const std::string& e, int value) {
    moreTexts = {a, b, c, d, e};
    moreValue = value;
  });
  host::NativeInstallPackage("com.korvane.a|com.korvane.b");
  host::NativeMoreSet("AOS_PACKAGE", "webp", "", "com.korvane.selvo", "https://cdn/more", 1);

  EXPECT_EQ(installed, "com.korvane.a|com.korvane.b");
  EXPECT_EQ(moreTexts, (std::vector<std::string>{"AOS_PACKAGE", "webp", "", "com.korvane.selvo",
                                                 "https://cdn/more"}));
  EXPECT_EQ(moreValue, 1);
}

TEST_F(HostCallbacksTest, PauseReachesOnlyARegisteredMainLayer) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* manager = AppManager::sharedAppManager();
  KvLayer* previous = manager->getMainLayer();

  manager->setMainLayer(nullptr);
  host::NativeSetPause();

  auto* counter = new PauseCounter();
  ASSERT_TRUE(counter->init());
  manager->setMainLayer(counter);
  host::NativeSetPause();
  EXPECT_EQ(counter->pauses, 1);

  manager->setMainLayer(previous);
  counter->release();
}

TEST_F(HostCallbacksTest, SettingsCallbacksChangeTheManagersSettings) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* manager = AppManager::sharedAppManager();

  host::NativeSetSoundMuteOn();
  EXPECT_FALSE(manager->getMusicOn());
  EXPECT_FALSE(manager->getSoundOn());
  host::NativeSetSoundMuteOff();
  EXPECT_TRUE(manager->getMusicOn());
  EXPECT_TRUE(manager->getSoundOn());

  host::NativeSetCloudReset(true);
  EXPECT_TRUE(host::NativeGetCloudReset());
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("clorest", false));
  host::NativeSetCloudReset(false);
  EXPECT_FALSE(host::NativeGetCloudReset());

  host::NativeCrossSet("a", "b", "c", "d", "e");
}

TEST_F(HostCallbacksTest, BackgroundThenSoundResumeResumesOnce) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  app.host().enterBackground();
  app.host().enterForeground();
  EXPECT_TRUE(g_pauseApp) << "the music waits for the host";
  EXPECT_EQ(musicResumes(), 0);
  host::NativeSetSoundResume();
  host::NativeSetSoundResume();
  EXPECT_EQ(musicResumes(), 1);
}

TEST_F(HostCallbacksTest, GoEndEndsTheMainLoop) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  host::NativeGoEnd();
  app.frames(1);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

}  // namespace
