/*
 * Checks the functions through which the host platform calls into the game: queued play-game
 * events, sound, pause, settings, the loading of the more page and the end of the main loop. Most
 * tests launch a headless app, call a host function as the platform would and read the effect from
 * a manager, a global flag or the log of the silent audio backend. The queue, the pause flag and
 * the more manager live outside the app, so the fixture resets them around the tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>

#include "battle/PlayGameBridge.h"
#include "core/AppManager.h"
#include "core/launch/AppDelegate.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/SilentAudioBackend.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "host/callbacks/HostCallbacks.h"
#include "screens/MoreManager.h"
#include "tests/support/TestApp.h"
#include "ui/KvLayer.h"

namespace {

using selvo::AppManager;
using selvo::PlayGameBridge;

// Stands in for the main layer and counts how often a pause from the host reaches it.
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
    // Returns -1 if the backend is another one, so a check for 0 resumes cannot pass just because
    // there is no log to read.
    if (!audio) return -1;
    return static_cast<int>(
        std::count(audio->getLog().begin(), audio->getLog().end(), "bgm resume"));
  }

  void SetUp() override {
    // The queue and the flag are global and outlive a test, so they are cleared before and after;
    // a message left over would upset the size check on the queue.
    PlayGameBridge::s_kvPlayGameMessageArr.clear();
    g_pauseApp = false;
  }
  void TearDown() override {
    PlayGameBridge::s_kvPlayGameMessageArr.clear();
    MoreManager::closeInstance();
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
  // The join comes before any look at the queue, so both messages are in and the thread no longer
  // touches the strings it captured by reference.
  hostThread.join();

  EXPECT_EQ(PlayGameBridge::s_kvPlayGameMessageArr.size(), 2u);
  std::string front;
  ASSERT_TRUE(PlayGameBridge::s_kvPlayGameMessageArr.front(front));
  // The first message sent is at the front, so the queue keeps the order of arrival.
  EXPECT_EQ(front, first);
}

TEST_F(HostCallbacksTest, SoundResumesOnceAfterThePause) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  host::NativeSetSoundResume();
  EXPECT_EQ(musicResumes(), 0) << "not paused";

  // The flag is what allows a resume: the first call takes it down, so the second finds nothing to
  // resume and the log shows one line.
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
  // Only code 1 sets the flag. It comes again after the other codes to show that the flag follows
  // each call and does not stay off.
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

// Nothing listens on port 1, so an accepted call fails fast without leaving the machine.
constexpr const char* kNowhere = "http://127.0.0.1:1/more.json";

TEST_F(HostCallbacksTest, MoreSetStartsLoadingOnlyWithUsableArguments) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  struct Case {
    const char* os;
    const char* kind;
    const char* package;
    const char* address;
    bool loads;
  };
  // Each rejected row spoils one argument alone, in turn the system, the image kind, the package
  // and the address, so the row that fails names the check concerned.
  const Case cases[] = {
      {"AOS_PACKAGE", "webp", "com.korvane.selvo", kNowhere, true},
      {"iOS_APPID", "png", "com.korvane.selvo", kNowhere, true},
      {"WINDOWS", "png", "com.korvane.selvo", kNowhere, false},
      {"AOS_PACKAGE", "gif", "com.korvane.selvo", kNowhere, false},
      {"AOS_PACKAGE", "png", "", kNowhere, false},
      {"AOS_PACKAGE", "png", "com.korvane.selvo", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.os) + " " + c.kind + " '" + c.package + "' '" + c.address + "'");
    // Closing the manager first means that one found after the call was made by that call. A
    // rejected call may leave none at all, so null counts as not loading.
    MoreManager::closeInstance();
    host::NativeMoreSet(c.os, c.kind, "", c.package, c.address, 1);
    MoreManager* manager = MoreManager::existingInstance();
    EXPECT_EQ(manager != nullptr && manager->isLoading(), c.loads);
  }

  // This call adds a seventh argument that the calls in the loop leave out; it makes the more view
  // report not ready below.
  host::NativeMoreSet("iOS_APPID", "webp", "", "com.korvane.selvo", kNowhere, 7, 1);
  MoreManager* manager = MoreManager::getInstance();
  EXPECT_EQ(manager->getPlatform(), MoreManager::kPlatformIos);
  EXPECT_EQ(manager->getLayout(), MoreManager::kLayoutTall);
  EXPECT_EQ(manager->getImageExtension(), ".webp");
  EXPECT_FALSE(manager->isMoreViewOk()) << "the host asked to skip the first check";
}

TEST_F(HostCallbacksTest, PauseReachesOnlyARegisteredMainLayer) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* manager = AppManager::sharedAppManager();
  KvLayer* previous = manager->getMainLayer();

  manager->setMainLayer(nullptr);
  // With no main layer set the call has nothing to reach and must simply return.
  host::NativeSetPause();

  auto* counter = new PauseCounter();
  ASSERT_TRUE(counter->init());
  manager->setMainLayer(counter);
  host::NativeSetPause();
  EXPECT_EQ(counter->pauses, 1);

  // The earlier layer goes back before the counter is released, so the manager never holds a
  // pointer to a layer the test has given up. The test made the counter with new and so releases
  // its own reference.
  manager->setMainLayer(previous);
  counter->release();
}

TEST_F(HostCallbacksTest, SettingsCallbacksChangeTheManagersSettings) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  AppManager* manager = AppManager::sharedAppManager();

  // Mute on means sound off: the one call turns both music and effects off, and mute off turns
  // both on again.
  host::NativeSetSoundMuteOn();
  EXPECT_FALSE(manager->getMusicOn());
  EXPECT_FALSE(manager->getSoundOn());
  host::NativeSetSoundMuteOff();
  EXPECT_TRUE(manager->getMusicOn());
  EXPECT_TRUE(manager->getSoundOn());

  host::NativeSetCloudReset(true);
  EXPECT_TRUE(host::NativeGetCloudReset());
  // The flag is also looked up in the user defaults under its key, which shows that it is stored
  // there and not just held in memory.
  EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey("clorest", false));
  host::NativeSetCloudReset(false);
  EXPECT_FALSE(host::NativeGetCloudReset());

  // Nothing is expected of this call except that it returns.
  host::NativeCrossSet("a", "b", "c", "d", "e");
}

TEST_F(HostCallbacksTest, BackgroundThenSoundResumeResumesOnce) {
  selvo::TestApp app;
  ASSERT_TRUE(app.launch());
  app.host().enterBackground();
  app.host().enterForeground();
  // Coming back to the foreground leaves the pause flag up and the music silent; only the host's
  // own call resumes it, and a second call adds nothing.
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
  // The loop is given one frame to act on the request before the director is asked whether it has
  // ended.
  app.frames(1);
  EXPECT_TRUE(engine::Director::getInstance()->isEnded());
}

}  // namespace
