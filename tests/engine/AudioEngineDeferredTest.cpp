/*
 * Checks how the audio engine behaves when preloads go into a queue and when a backend opens on
 * another thread while the engine stays in use. The fixture turns deferral on and empties the log;
 * a test then drives the engine and compares the strings the backend recorded. Timing is
 * controlled by a gate: the slow backend blocks in its open call until the gate opens, so a test
 * decides when the device is ready. The last test opens the real SDL_mixer backend in the
 * background on SDL's dummy driver.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudioBackend.h"
#include "engine/platform/SilentAudioBackend.h"
#include "tests/engine/SilentAudioFixture.h"

using engine::AudioEngine;
using engine::FileUtils;
using engine::SilentAudioBackend;

namespace {

// A hundredth of a second of 16-bit mono silence, enough for SDL_mixer to decode.
std::string silenceWav() {
  constexpr uint32_t kRate = 44100;
  // 441 samples at 44100 Hz last 10 ms; at two bytes each they take 882 bytes.
  constexpr uint32_t kBytes = 441 * 2;
  std::string wav = "RIFF";
  // Writes the lowest byte first, as RIFF requires: put(918, 4) gives 96 03 00 00.
  auto put = [&wav](uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xff);
  };
  // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for the
  // data header make 36, and with 882 of samples 918.
  put(36 + kBytes, 4);
  wav += "WAVEfmt ";
  // A 16-byte format chunk: PCM, one channel, sample rate, bytes per second, bytes per sample,
  // bits per sample.
  put(16, 4);
  put(1, 2);
  put(1, 2);
  put(kRate, 4);
  put(kRate * 2, 4);
  put(2, 2);
  put(16, 2);
  wav += "data";
  put(kBytes, 4);
  return wav + std::string(kBytes, '\0');
}

// A door the test opens once; a watchdog opens it after a while so that a call which
// wrongly waits for it fails the test instead of hanging it.
class Gate {
 public:
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  void waitOpen() {
    std::unique_lock<std::mutex> lock(mutex_);
    // The predicate handles spurious wake-ups and lets a caller through at once if the gate was
    // opened before it arrived.
    changed_.wait(lock, [this] { return open_; });
  }
  bool isOpen() {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_;
  }
  // Opens the gate after the delay unless it is open by then; joined by the destructor.
  void openAfter(std::chrono::milliseconds delay) {
    // Call this at most once per gate: assigning to a thread that is still joinable ends the
    // process. The wait returns early when the test opens the gate itself.
    watchdog_ = std::thread([this, delay] {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait_for(lock, delay, [this] { return open_; });
      open_ = true;
      changed_.notify_all();
    });
  }
  ~Gate() {
    // Opening first wakes the watchdog, so the join does not sit out the rest of its delay. The
    // join must come before the mutex and condition it uses are destroyed.
    open();
    if (watchdog_.joinable()) watchdog_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool open_ = false;
  std::thread watchdog_;
};

// A device that takes until the gate opens to open, and notes the thread it opened on.
class SlowBackend : public SilentAudioBackend {
 public:
  // Keeps references to the gate and the id, so both must outlive the backend. `opens` is the
  // result that open() reports.
  SlowBackend(Gate& gate, bool opens, std::thread::id& openedOn)
      : gate_(gate), opens_(opens), openedOn_(openedOn) {}
  bool open() override {
    gate_.waitOpen();
    openedOn_ = std::this_thread::get_id();
    // Called so that the opening is recorded; its result is dropped in favour of the one the test
    // chose.
    SilentAudioBackend::open();
    return opens_;
  }

 private:
  Gate& gate_;
  bool opens_;
  std::thread::id& openedOn_;
};

class AudioEngineDeferredTest : public SilentAudioFixture {
 protected:
  void SetUp() override {
    // The files hold four bytes and no sound, which is enough here because the silent backend does
    // not decode them.
    startEngines();
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
      dir.write(std::string("mfx/") + name + ".wav", "RIFF");
    audio = AudioEngine::getInstance();
    audio->setPreloadDeferred(true);
    // Drops what starting the engines recorded, so a test sees just its own calls.
    takeLog();
  }
  // Members, so that TearDown has waited for a backend still opening before they go.
  Gate gate;
  // Written on the opening thread; until then it is the default id, which belongs to no thread.
  std::thread::id openedOn;
};

// Seven requests with "a" repeated leave six in the queue, which drain as four, two and none.
TEST_F(AudioEngineDeferredTest, QueuedEffectsAreDecodedAFewPerUpdateEachOnce) {
  for (const char* name : {"a", "b", "c", "d", "e", "f", "a"})
    audio->preloadEffect(std::string("mfx/") + name + ".wav");
  EXPECT_EQ(takeLog(), Log{}) << "nothing is decoded before the host's first update";
  EXPECT_EQ(audio->queuedEffects(), 6u) << "a repeated preload is queued once";

  static_assert(AudioEngine::kEffectsPerUpdate == 4, "the rounds below assume four a round");
  audio->update();
  EXPECT_EQ(takeLog(), (Log{"preload mfx/a.wav", "preload mfx/b.wav", "preload mfx/c.wav",
                            "preload mfx/d.wav"}));
  audio->update();
  EXPECT_EQ(takeLog(), (Log{"preload mfx/e.wav", "preload mfx/f.wav"}));
  audio->update();
  EXPECT_EQ(takeLog(), Log{});
  EXPECT_EQ(audio->queuedEffects(), 0u);
}

// Playing c and unloading b each take one effect out of the queue of three, so the next update
// finds just a.
TEST_F(AudioEngineDeferredTest, AnEffectPlayedBeforeItsTurnIsDecodedThenAndPlayed) {
  for (const char* name : {"a", "b", "c"})
    audio->preloadEffect(std::string("mfx/") + name + ".wav");
  EXPECT_GT(audio->playEffect("mfx/c.wav"), 0);
  EXPECT_EQ(takeLog(), (Log{"preload mfx/c.wav", "play mfx/c.wav"}));
  audio->unloadEffect("mfx/b.wav");
  EXPECT_EQ(takeLog(), (Log{"unload mfx/b.wav"}));
  EXPECT_EQ(audio->queuedEffects(), 1u);

  audio->update();
  EXPECT_EQ(takeLog(), (Log{"preload mfx/a.wav"})) << "played and unloaded effects left the queue";
  EXPECT_GT(audio->playEffect("mfx/c.wav"), 0);
  EXPECT_EQ(takeLog(), (Log{"play mfx/c.wav"})) << "decoded once";
}

// The file is looked for when the queue reaches it, not when the preload is requested.
TEST_F(AudioEngineDeferredTest, AMissingQueuedEffectIsReportedWhenItsTurnComes) {
  audio->preloadEffect("mfx/none.wav");
  EXPECT_EQ(takeLog(), Log{});
  audio->update();
  EXPECT_EQ(takeLog(), (Log{"missing mfx/none.wav"}));
}

TEST_F(AudioEngineDeferredTest, EndDropsTheQueue) {
  audio->preloadEffect("mfx/a.wav");
  audio->end();
  EXPECT_EQ(audio->queuedEffects(), 0u);
  EXPECT_EQ(takeLog(), (Log{"stopAll", "bgm stop", "close"}));
}

TEST_F(AudioEngineDeferredTest, WhileTheDeviceOpensOnlyWhatNeedsItWaitsAndNothingIsLost) {
  gate.openAfter(std::chrono::seconds(10));
  // Remembered so the test can tell that the same object stays in place during the opening.
  SilentAudioBackend* standIn = silent();
  auto backend = std::make_unique<SlowBackend>(gate, true, openedOn);
  // Taken before the move, since the engine owns the backend afterwards.
  SlowBackend* slow = backend.get();
  audio->setEffectsVolume(0.5f);
  takeLog();
  audio->useBackendInBackground(std::move(backend));

  // None of these may wait for the device.
  audio->setBackgroundMusicVolume(0.25f);
  audio->preloadEffect("mfx/a.wav");
  audio->preloadEffect("mfx/b.wav");
  audio->update();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  // The watchdog opens the gate after ten seconds, so a gate still shut means that no call above
  // was blocked that long.
  EXPECT_FALSE(gate.isOpen()) << "a call waited for the device";
  EXPECT_EQ(audio->getBackend(), standIn) << "the silent backend stands in meanwhile";
  EXPECT_EQ(takeLog(), Log{});

  // Playing waits for the device and plays on it.
  std::thread opener([this] {
    // The pause makes it likely that playEffect is already waiting when the gate opens.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    gate.open();
  });
  const int id = audio->playEffect("mfx/b.wav");
  // Joined before the fatal assertion below, because returning with a joinable thread would end
  // the process.
  opener.join();
  EXPECT_GT(id, 0);
  ASSERT_EQ(audio->getBackend(), slow);
  EXPECT_NE(openedOn, std::this_thread::get_id()) << "opened on a thread of its own";
  // Both volumes reach the new device, the one set before the opening began and the one set during
  // it. Effect b is decoded ahead of its turn, and a stays queued for the next update.
  EXPECT_EQ(slow->getLog(),
            (Log{"open", "volume 0.5", "bgm volume 0.25", "preload mfx/b.wav", "play mfx/b.wav"}));
  slow->clearLog();
  audio->update();
  EXPECT_EQ(slow->getLog(), (Log{"preload mfx/a.wav"}));
}

TEST_F(AudioEngineDeferredTest, UpdateSwitchesToTheDeviceOnceItIsOpen) {
  // Opened in advance, so the opening thread is not held up and the loop below just polls for its
  // result.
  gate.open();
  auto backend = std::make_unique<SlowBackend>(gate, true, openedOn);
  SlowBackend* slow = backend.get();
  audio->preloadEffect("mfx/a.wav");
  audio->useBackendInBackground(std::move(backend));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (audio->getBackend() != slow && std::chrono::steady_clock::now() < deadline) {
    audio->update();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(audio->getBackend(), slow);
  // The preload is already in the log when the loop ends: the update that switches also starts on
  // the queue.
  EXPECT_EQ(slow->getLog(), (Log{"open", "volume 1", "bgm volume 1", "preload mfx/a.wav"}));
}

// The play call waits for the failed opening and then uses the backend that was there before.
TEST_F(AudioEngineDeferredTest, ADeviceThatCannotOpenLeavesTheSilentBackendPlaying) {
  gate.open();
  SilentAudioBackend* standIn = silent();
  audio->useBackendInBackground(std::make_unique<SlowBackend>(gate, false, openedOn));
  EXPECT_GT(audio->playEffect("mfx/a.wav"), 0);
  EXPECT_EQ(audio->getBackend(), standIn);
  EXPECT_EQ(takeLog(), (Log{"play mfx/a.wav"})) << "not closed, not reopened";
}

TEST_F(AudioEngineDeferredTest, EndWaitsForTheOpeningAndReleasesTheDevice) {
  // Gives end() an opening that is still under way to wait for.
  gate.openAfter(std::chrono::milliseconds(20));
  auto backend = std::make_unique<SlowBackend>(gate, true, openedOn);
  SlowBackend* slow = backend.get();
  audio->useBackendInBackground(std::move(backend));
  audio->end();
  ASSERT_EQ(audio->getBackend(), slow);
  const Log& log = slow->getLog();
  // Guards the iterator arithmetic below, which needs at least three entries.
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(Log(log.end() - 3, log.end()), (Log{"stopAll", "bgm stop", "close"}));
}

TEST_F(AudioEngineDeferredTest, SdlMixerOpensInTheBackgroundOnTheDummyDevice) {
  // SDL's audio subsystem is shared by the whole process, and the last check expects it to be shut
  // down.
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already opened by this process";
  dir.write("mfx/silence.wav", silenceWav());
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied because setenv may invalidate the pointer that getenv returned.
  const std::string previous = before ? before : "";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  audio->useBackendInBackground(std::make_unique<engine::SdlMixerAudioBackend>());
  audio->preloadEffect("mfx/silence.wav");
  // Waits for the opening to finish, so the driver variable can be put back right after it.
  const int id = audio->playEffect("mfx/silence.wav");
  if (before)
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  // A failed opening leaves the silent backend in place, which makes this cast null.
  if (!dynamic_cast<engine::SdlMixerAudioBackend*>(audio->getBackend()))
    GTEST_SKIP() << "no dummy audio driver";
  EXPECT_GT(id, 0);
  EXPECT_EQ(audio->queuedEffects(), 0u);
  audio->end();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device is released";
}

}  // namespace
