/*
 * Drives the audio engine through its public calls and checks what reaches the backend, what the
 * engine reports back and how it falls back to silence. Most tests rely on the silent backend,
 * whose log of strings is emptied before the calls under test and compared afterwards. Others hand
 * the engine a new backend, which is opened, given the current volumes and kept, or replaced by a
 * silent one if it cannot open. The SDL_mixer tests choose a driver through an environment
 * variable, which must be set before the backend opens and is put back when the test ends.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SdlMixerAudioBackend.h"
#include "engine/platform/SilentAudioBackend.h"
#include "tests/engine/SilentAudioFixture.h"

using engine::AudioBackend;
using engine::AudioEngine;
using engine::FileUtils;
using engine::SdlMixerAudioBackend;
using engine::SilentAudioBackend;

namespace {

// A short 16-bit mono tone in a RIFF/WAVE file, enough for SDL_mixer to decode.
std::string toneWav() {
  // 441 samples at 44100 Hz last 10 ms and fill 882 bytes.
  constexpr uint32_t kRate = 44100;
  constexpr uint32_t kSamples = 441;
  std::string wav;
  // RIFF numbers are little-endian, so both helpers write the low byte first: put16(16) gives 10
  // 00.
  auto put32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  auto put16 = [&wav](uint16_t v) {
    wav += static_cast<char>(v & 0xff);
    wav += static_cast<char>(v >> 8);
  };
  wav += "RIFF";
  // The size of all that follows this field: 36 bytes of headers after it plus 882 of samples, 918
  // in all.
  put32(36 + kSamples * 2);
  wav += "WAVEfmt ";
  // The format chunk is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes per
  // sample, bits per sample.
  put32(16);
  put16(1);
  put16(1);
  put32(kRate);
  put32(kRate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(kSamples * 2);
  // A step of 0.1 radians gives about 63 samples a cycle, near 700 Hz. The value goes through
  // int16_t first because converting a negative double straight to an unsigned type is undefined;
  // -8000 ends up as 57536.
  for (uint32_t i = 0; i < kSamples; ++i)
    put16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.1))));
  return wav;
}

// Sets an environment variable for the length of a scope and restores it on every way out, early
// returns from a skipped test included.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }

 private:
  std::string name_;
  // Empty when the variable was not set, which differs from set to an empty string: the first is
  // undone by unsetting, the second by setting it again.
  std::optional<std::string> old_;
};

// Stands for a sound device that is not there.
class UnavailableBackend : public SilentAudioBackend {
 public:
  // Does not call the base, so not even the attempt is recorded.
  bool open() override { return false; }
};

class AudioEngineTest : public SilentAudioFixture {
 protected:
  void SetUp() override {
    startEngines();
    // Real tones, since the SDL_mixer test decodes them. The .ogg holds plain text: it exists,
    // which satisfies the silent backend, yet a real decoder must reject it.
    dir.write("mfx/a.wav", toneWav());
    dir.write("mfx/b.wav", toneWav());
    dir.write("raw/x.ogg", "not decoded by the silent backend");
    audio = AudioEngine::getInstance();
  }
};

TEST_F(AudioEngineTest, TheSilentBackendIsTheDefaultAndRecordsEveryCall) {
  ASSERT_NE(silent(), nullptr);
  // Drops the entries from start-up, so the comparison below covers just these calls.
  takeLog();
  audio->preloadEffect("mfx/a.wav");
  const int first = audio->playEffect("mfx/a.wav");
  const int second = audio->playEffect("mfx/b.wav", true, 0.5f);
  audio->pauseEffect(first);
  audio->resumeEffect(first);
  audio->stopEffect(second);
  audio->pauseAllEffects();
  audio->resumeAllEffects();
  audio->stopAllEffects();
  audio->unloadEffect("mfx/a.wav");
  audio->playBackgroundMusic("raw/x.ogg", true);
  audio->pauseBackgroundMusic();
  audio->resumeBackgroundMusic();
  audio->stopBackgroundMusic();
  audio->playBackgroundMusic("raw/x.ogg", false);

  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  // The log names a playing effect by its id, which is known only at run time. The volume passed
  // to playEffect does not appear in it.
  const std::string a = std::to_string(first);
  const std::string b = std::to_string(second);
  EXPECT_EQ(takeLog(), (Log{"preload mfx/a.wav", "play mfx/a.wav", "play mfx/b.wav loop",
                            "pause " + a, "resume " + a, "stop " + b, "pauseAll", "resumeAll",
                            "stopAll", "unload mfx/a.wav", "bgm play raw/x.ogg loop", "bgm pause",
                            "bgm resume", "bgm stop", "bgm play raw/x.ogg"}));
}

// Playing, preloading and unloading the absent effect each leave one entry, then come the music
// and the empty name. stopEffect(0) leaves none; 0 is what a failed play returns.
TEST_F(AudioEngineTest, MissingFilesPlayNothing) {
  takeLog();
  EXPECT_EQ(audio->playEffect("mfx/none.wav"), 0);
  audio->preloadEffect("mfx/none.wav");
  audio->unloadEffect("mfx/none.wav");
  audio->playBackgroundMusic("raw/none.ogg", true);
  audio->stopEffect(0);
  EXPECT_EQ(audio->playEffect(""), 0);
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  EXPECT_EQ(takeLog(), (Log{"missing mfx/none.wav", "missing mfx/none.wav", "missing mfx/none.wav",
                            "missing raw/none.ogg", "missing "}));
}

TEST_F(AudioEngineTest, BackgroundMusicStateFollowsTheCalls) {
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "nothing to resume";
  audio->playBackgroundMusic("raw/x.ogg", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  // Paused music counts as not playing, though it can still be resumed.
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, VolumesAreKeptBetweenZeroAndOne) {
  // Pairs of the value set and the value expected back. NAN needs its own case because every
  // ordered comparison with it is false; it has to come out as 0.
  const std::pair<float, float> cases[] = {{0.25f, 0.25f}, {2, 1}, {-1, 0}, {NAN, 0}, {1, 1}};
  for (const auto& [set, expected] : cases) {
    audio->setEffectsVolume(set);
    audio->setBackgroundMusicVolume(set);
    EXPECT_EQ(audio->getEffectsVolume(), expected) << set;
    EXPECT_EQ(audio->getBackgroundMusicVolume(), expected) << set;
  }
  takeLog();
  audio->setEffectsVolume(0.5f);
  audio->setBackgroundMusicVolume(0.75f);
  EXPECT_EQ(takeLog(), (Log{"volume 0.5", "bgm volume 0.75"}));
}

TEST_F(AudioEngineTest, EndStopsEverythingAndLaterCallsAreHarmless) {
  audio->playBackgroundMusic("raw/x.ogg", true);
  takeLog();
  audio->end();
  EXPECT_EQ(takeLog(), (Log{"stopAll", "bgm stop", "close"}));
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  // The result is not checked; the call just has to return after the backend was closed.
  audio->playEffect("mfx/a.wav");
}

TEST_F(AudioEngineTest, FallsBackToSilenceWhenTheBackendCannotOpen) {
  audio->setEffectsVolume(0.5f);
  EXPECT_FALSE(audio->useBackend(std::make_unique<UnavailableBackend>()));
  ASSERT_NE(silent(), nullptr);
  // UnavailableBackend is itself a SilentAudioBackend, so this second cast is what tells the
  // fallback from the device that failed.
  EXPECT_EQ(dynamic_cast<UnavailableBackend*>(audio->getBackend()), nullptr);
  EXPECT_EQ(audio->getEffectsVolume(), 0.5f);
  EXPECT_GT(audio->playEffect("mfx/a.wav"), 0);
  // A null backend is turned down like one that cannot open, and the engine still has a silent one
  // afterwards.
  EXPECT_FALSE(audio->useBackend(nullptr));
  ASSERT_NE(silent(), nullptr);
}

TEST_F(AudioEngineTest, ChosenBackendIsOpenedAndGetsTheCurrentVolumes) {
  audio->setBackgroundMusicVolume(0.25f);
  auto backend = std::make_unique<SilentAudioBackend>();
  // Taken before the move, because the engine owns the backend from then on.
  SilentAudioBackend* chosen = backend.get();
  EXPECT_TRUE(audio->useBackend(std::move(backend)));
  EXPECT_EQ(audio->getBackend(), chosen);
  // The volumes follow the opening. The effects volume was not touched, so it is still 1.
  EXPECT_EQ(chosen->getLog(), (Log{"open", "volume 1", "bgm volume 0.25"}));
}

TEST_F(AudioEngineTest, SdlMixerWithoutADeviceFallsBackToSilence) {
  // The audio subsystem belongs to the whole process; if it were already up, the check for zero
  // below would say nothing about this backend.
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already opened by this process";
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  EXPECT_FALSE(audio->useBackend(std::make_unique<SdlMixerAudioBackend>()));
  ASSERT_NE(silent(), nullptr);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the failed open leaves SDL as it found it";
  EXPECT_GT(audio->playEffect("mfx/a.wav"), 0);
}

TEST_F(AudioEngineTest, SdlMixerPlaysOnTheDummyDevice) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already opened by this process";
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  if (!audio->useBackend(std::make_unique<SdlMixerAudioBackend>()))
    GTEST_SKIP() << "no dummy audio driver: " << SDL_GetError();
  EXPECT_NE(dynamic_cast<SdlMixerAudioBackend*>(audio->getBackend()), nullptr);

  audio->preloadEffect("mfx/a.wav");
  // Looped because the tone lasts just 10 ms and could otherwise end before it is paused and
  // stopped.
  const int first = audio->playEffect("mfx/a.wav", true);
  const int second = audio->playEffect("mfx/a.wav", false, 0.5f);
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_NE(first, second);
  EXPECT_EQ(audio->playEffect("mfx/none.wav"), 0);
  EXPECT_EQ(audio->playEffect("raw/x.ogg"), 0) << "not a sound file";
  audio->pauseEffect(first);
  audio->resumeEffect(first);
  audio->setEffectsVolume(0.3f);
  audio->stopEffect(first);
  // Stopping an effect twice, or by an id that was not returned here, must do no harm.
  audio->stopEffect(first);
  audio->stopEffect(12345);
  audio->unloadEffect("mfx/a.wav");

  // Looped for the same reason: the checks that follow need the music to still be going.
  audio->playBackgroundMusic("mfx/b.wav", true);
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->pauseBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->resumeBackgroundMusic();
  EXPECT_TRUE(audio->isBackgroundMusicPlaying());
  audio->stopBackgroundMusic();
  EXPECT_FALSE(audio->isBackgroundMusicPlaying());
  audio->playBackgroundMusic("raw/x.ogg", true);
  EXPECT_FALSE(audio->isBackgroundMusicPlaying()) << "undecodable music plays nothing";

  audio->end();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // Unlike the silent backend's fallback, a closed mixer returns 0 here even for a file that
  // exists.
  EXPECT_EQ(audio->playEffect("mfx/a.wav"), 0) << "the device is released";
}

}  // namespace
