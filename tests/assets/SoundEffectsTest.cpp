// The synthesised sound effects as the build writes them: the table's files are clean
// 16-bit mono WAVs of the right length and level, and the block notes form a scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"

namespace {

const std::string kAssets = SELVO_ASSETS_DIR;
constexpr int kRate = 44100;

struct Wav {
  bool valid = false;
  int channels = 0;
  int rate = 0;
  int bits = 0;
  std::vector<int16_t> samples;
};

uint32_t readLe(const std::string& bytes, size_t at, int count) {
  uint32_t v = 0;
  for (int i = count - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

// Reads the canonical layout: RIFF, WAVE, a 16-byte fmt chunk, then data.
Wav readWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Wav wav;
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") ||
      readLe(bytes, 4, 4) != bytes.size() - 8 || readLe(bytes, 16, 4) != 16 ||
      readLe(bytes, 20, 2) != 1 || bytes.compare(36, 4, "data") != 0 ||
      readLe(bytes, 40, 4) != bytes.size() - 44)
    return wav;
  wav.channels = static_cast<int>(readLe(bytes, 22, 2));
  wav.rate = static_cast<int>(readLe(bytes, 24, 4));
  wav.bits = static_cast<int>(readLe(bytes, 34, 2));
  for (size_t at = 44; at + 1 < bytes.size(); at += 2)
    wav.samples.push_back(static_cast<int16_t>(readLe(bytes, at, 2)));
  wav.valid = true;
  return wav;
}

engine::ValueMap soundTable() {
  return engine::FileUtils::getInstance()->getValueMapFromFile(kAssets + "/raw/SoundEffects.plist");
}

int peakOf(const std::vector<int16_t>& samples) {
  int peak = 0;
  for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

// The pitch from upward zero crossings over the ringing part of a note.
double pitchOf(const std::vector<int16_t>& samples, double from, double to) {
  const size_t first = static_cast<size_t>(from * kRate);
  const size_t last = std::min(samples.size(), static_cast<size_t>(to * kRate));
  int crossings = 0;
  size_t firstCrossing = 0, lastCrossing = 0;
  for (size_t i = first + 1; i < last; ++i) {
    if (samples[i - 1] < 0 && samples[i] >= 0) {
      if (crossings == 0) firstCrossing = i;
      lastCrossing = i;
      ++crossings;
    }
  }
  if (crossings < 2) return 0;
  return (crossings - 1) * static_cast<double>(kRate) / (lastCrossing - firstCrossing);
}

class SoundEffectsTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::FileUtils::destroyInstance(); }
};

TEST_F(SoundEffectsTest, EveryEffectIsAShortCleanMonoWav) {
  const engine::ValueMap table = soundTable();
  ASSERT_GE(table.size(), 23u);
  for (const auto& [key, name] : table) {
    const Wav wav = readWav(kAssets + "/mfx/" + name.asString());
    ASSERT_TRUE(wav.valid) << key;
    EXPECT_EQ(wav.channels, 1) << key;
    EXPECT_EQ(wav.rate, kRate) << key;
    EXPECT_EQ(wav.bits, 16) << key;
    const double seconds = static_cast<double>(wav.samples.size()) / kRate;
    EXPECT_GE(seconds, 0.05) << key;
    EXPECT_LE(seconds, 2.0) << key;
    // About -6 dBFS: loud enough to hear, with room for several at once.
    const double peakDb = 20 * std::log10(peakOf(wav.samples) / 32768.0);
    EXPECT_NEAR(peakDb, -6, 1) << key;
    // Starts and ends in silence, so playing it never clicks.
    EXPECT_LT(std::abs(wav.samples.front()), 64) << key;
    EXPECT_LT(std::abs(wav.samples.back()), 64) << key;
  }
}

TEST_F(SoundEffectsTest, NoEffectJumpsBetweenSamples) {
  // A step from one sample to the next of a quarter of full scale is a click or a harsh edge.
  for (const auto& [key, name] : soundTable()) {
    const Wav wav = readWav(kAssets + "/mfx/" + name.asString());
    int largestStep = 0;
    for (size_t i = 1; i < wav.samples.size(); ++i)
      largestStep = std::max(largestStep, std::abs(wav.samples[i] - wav.samples[i - 1]));
    EXPECT_LT(largestStep, 32768 / 4) << key;
  }
}

TEST_F(SoundEffectsTest, BlockNotesClimbAPentatonicScale) {
  // C major pentatonic from C5: C D E G A C D E.
  const double scale[] = {523.25, 587.33, 659.26, 783.99, 880.0, 1046.5, 1174.66, 1318.51};
  const engine::ValueMap table = soundTable();
  for (int i = 0; i < 8; ++i) {
    const std::string key = "BLOCK_SND_" + std::to_string(i + 1);
    const auto it = table.find(key);
    ASSERT_NE(it, table.end()) << key;
    const Wav wav = readWav(kAssets + "/mfx/" + it->second.asString());
    ASSERT_TRUE(wav.valid) << key;
    EXPECT_NEAR(pitchOf(wav.samples, 0.05, 0.3) / scale[i], 1, 0.01) << key;
  }
}

}  // namespace
