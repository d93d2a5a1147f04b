// A small additive synthesiser for the game's sound effects: a mono mix buffer at
// 44100 Hz into which enveloped tones (with partials and pitch glides) and filtered
// noise bursts are added, then softened, normalised and written as 16-bit PCM WAV.
// Noise comes from its own fixed-seed generator, so every render is the same.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

// One overtone of a tone: frequency ratio to the fundamental, level, and how much
// faster than the fundamental it dies away (1 = same decay).
struct Partial {
  double ratio = 1;
  double level = 1;
  double decayFactor = 1;
};

struct Tone {
  double start = 0;     // seconds
  double length = 0.2;  // seconds, release included
  double frequency = 440;
  double endFrequency = 0;  // glide target; 0 keeps the pitch
  double level = 1;
  double attack = 0.004;    // seconds
  double release = 0.03;    // seconds
  double decay = 0;         // exponential time constant in seconds; 0 holds the level
  double vibratoDepth = 0;  // fraction of the frequency
  double vibratoRate = 5;   // Hz
  std::vector<Partial> partials{{1, 1, 1}};
};

struct NoiseBurst {
  double start = 0;
  double length = 0.1;
  double level = 1;
  double attack = 0.003;
  double release = 0.03;
  double decay = 0;
  double cutoff = 4000;  // low-pass cutoff at the start, Hz
  double endCutoff = 0;  // low-pass cutoff at the end, Hz; 0 keeps cutoff
  double highPass = 0;   // Hz; removes rumble below it, 0 for none
};

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;

  explicit SoundSynth(double seconds, uint32_t seed = 0x5E1F0u);

  void addTone(const Tone& tone);
  void addNoise(const NoiseBurst& noise);
  // Gentle two-pole roll-off of the whole mix above cutoff.
  void softenAbove(double cutoffHz);
  // Scales the mix so its loudest sample sits at peakDb below full scale.
  void normalise(double peakDb);

  const std::vector<double>& samples() const { return m_samples; }
  // The mix as a RIFF/WAVE file: PCM, 16 bits, mono, 44100 Hz.
  std::string wav() const;

 private:
  double nextNoise();

  std::vector<double> m_samples;
  uint32_t m_noiseState;
};

// The envelope of a note at time t into it: a raised-cosine attack, an exponential
// decay, and a raised-cosine release that reaches zero at length.
double envelopeAt(double t, double length, double attack, double release, double decay);

}  // namespace assetgen
