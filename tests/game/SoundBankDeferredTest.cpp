/*
 * Checks that sound effects whose decoding is put off still behave as loaded. The fixture writes a
 * table of ten keys and their small files to a temporary folder, makes that folder the resource
 * root, switches deferral on and loads the bank. The tests then drive the audio engine by hand
 * through update and count lines in the silent backend's log, which shows when an effect was
 * decoded or played.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/SoundBank.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SilentAudioBackend.h"
#include "tests/support/TemporaryDirectory.h"

namespace {

using engine::AudioEngine;
using engine::FileUtils;
using selvo::SoundBank;

constexpr int kEffects = 10;

std::string keyOf(int i) { return "KEY_" + std::to_string(i); }
std::string fileOf(int i) { return "effect" + std::to_string(i) + ".wav"; }

// The window's start: a sound table of ten effects, their preloads deferred until frames
// are shown.
class SoundBankDeferredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both singletons outlive a test, so they are dropped first; otherwise the log and resource
    // root of an earlier test would carry over into the counts below.
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
    std::string table = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>";
    for (int i = 0; i < kEffects; ++i) {
      table += "<key>" + keyOf(i) + "</key><string>" + fileOf(i) + "</string>";
      dir.write(SoundBank::effectPath(fileOf(i)), "RIFF");
    }
    dir.write(SoundBank::kTableFile, table + "</dict></plist>\n");
    FileUtils::getInstance()->setResourceRoot(dir.path());
    audio = AudioEngine::getInstance();
    // Deferral has to be on before load, because load is what asks for the preloads; the first
    // test expects none of them in the log right after it.
    audio->setPreloadDeferred(true);
    ASSERT_TRUE(bank.load());
  }
  void TearDown() override {
    AudioEngine::destroyInstance();
    FileUtils::destroyInstance();
  }

  int count(const std::string& line) const {
    const auto& log = dynamic_cast<engine::SilentAudioBackend*>(audio->getBackend())->getLog();
    return static_cast<int>(std::count(log.begin(), log.end(), line));
  }
  std::string preloadOf(int i) const { return "preload " + SoundBank::effectPath(fileOf(i)); }
  std::string playOf(int i) const { return "play " + SoundBank::effectPath(fileOf(i)); }

  TemporaryDirectory dir;
  AudioEngine* audio = nullptr;
  SoundBank bank;
};

TEST_F(SoundBankDeferredTest, EveryKeyIsLoadedAtOnceAndEveryEffectDecodedWithinAFewFrames) {
  ASSERT_EQ(bank.size(), static_cast<size_t>(kEffects));
  for (int i = 0; i < kEffects; ++i) {
    EXPECT_TRUE(bank.isLoaded(keyOf(i))) << "the game sees no difference";
    EXPECT_EQ(count(preloadOf(i)), 0) << "decoded before the first frame";
  }
  // Rounds up, so a last partly filled batch gets its own frame: at 4 effects per update, 10
  // effects would need (10 + 3) / 4 = 3 frames.
  const size_t frames =
      (kEffects + AudioEngine::kEffectsPerUpdate - 1) / AudioEngine::kEffectsPerUpdate;
  for (size_t frame = 0; frame < frames; ++frame) audio->update();
  EXPECT_EQ(audio->queuedEffects(), 0u);
  for (int i = 0; i < kEffects; ++i) EXPECT_EQ(count(preloadOf(i)), 1) << fileOf(i);
}

TEST_F(SoundBankDeferredTest, AnEffectPlayedBeforeItsTurnStillPlaysAndIsDecodedOnce) {
  const int last = kEffects - 1;
  EXPECT_EQ(bank.play(keyOf(last).c_str(), false), 0) << "the sound setting still gates it";
  EXPECT_EQ(count(preloadOf(last)), 0);
  EXPECT_NE(bank.play(keyOf(last).c_str(), true), 0);
  EXPECT_EQ(count(preloadOf(last)), 1);
  EXPECT_EQ(count(playOf(last)), 1);
  // Ten updates are enough to drain ten effects even at one per update, so a second decode of the
  // last effect would show up in the count by now.
  for (int frame = 0; frame < kEffects; ++frame) audio->update();
  EXPECT_EQ(count(preloadOf(last)), 1);

  ASSERT_TRUE(bank.unload());
  EXPECT_EQ(bank.play(keyOf(0).c_str(), true), 0) << "unloaded keys play nothing";
}

}  // namespace
