/*
 * Builds a sound by summing tones and noise into a buffer of doubles whose length is fixed at
 * construction, then turns that buffer into WAV bytes. Sounds may overlap and exceed full scale
 * while mixing, because values are not limited until wav converts them. softenAbove and normalise
 * rewrite the whole buffer, so they belong after the last sound, with normalise second because
 * filtering changes the peak. Noise bursts draw from one running generator, so their order affects
 * the result.
 */
#include "tools/assetgen/sounds/SoundSynth.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// A short fade on the very ends of every file, so no effect starts or stops on a step.
constexpr double kEdgeFade = 0.002;

// Writes the lowest byte first whatever the host's byte order: 44100 is 0xAC44 and becomes 44 AC
// 00 00 in four bytes.
void putLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One-pole low-pass coefficient for a cutoff at the sample rate.
double onePole(double cutoffHz) {
  // The clamp to 10..19845 Hz keeps the coefficient strictly between 0 and 1. A cutoff of 7000 Hz
  // gives about 0.63.
  const double c = std::clamp(cutoffHz, 10.0, SoundSynth::kSampleRate * 0.45);
  return 1 - std::exp(-kTwoPi * c / SoundSynth::kSampleRate);
}

// Rises from 0 to 1 with a flat slope at both ends, so fades have no corner; halfway it is 0.5.
double raisedCosine(double x) { return 0.5 - 0.5 * std::cos(M_PI * std::clamp(x, 0.0, 1.0)); }

}  // namespace

// The stages are multiplied, so an attack and a release that overlap in a short note still give a
// smooth shape.
double envelopeAt(double t, double length, double attack, double release, double decay) {
  if (t < 0 || t >= length) return 0;
  double level = attack > 0 && t < attack ? raisedCosine(t / attack) : 1;
  // The decay clock starts when the attack ends, so the note reaches its full level first. One
  // time constant later it is at about 0.37.
  if (decay > 0) level *= std::exp(-std::max(0.0, t - attack) / decay);
  const double untilEnd = length - t;
  if (release > 0 && untilEnd < release) level *= raisedCosine(untilEnd / release);
  return level;
}

// A negative duration gives an empty buffer, and 0.5 s gives 22050 samples. A zero seed is
// replaced because xorshift would stay at zero for good.
SoundSynth::SoundSynth(double seconds, uint32_t seed)
    : m_samples(static_cast<size_t>(std::max(0.0, seconds) * kSampleRate), 0.0),
      m_noiseState(seed ? seed : 1) {}

void SoundSynth::addTone(const Tone& tone) {
  const long first = std::lround(tone.start * kSampleRate);
  const long count = std::lround(tone.length * kSampleRate);
  // The glide divides by the starting frequency, so that must be above zero.
  const double glideTo = tone.endFrequency > 0 ? tone.endFrequency : tone.frequency;
  // Each partial adds up its own phase. Computing it from time alone would make the wave jump as
  // glide or vibrato changes the pitch.
  std::vector<double> phases(tone.partials.size(), 0.0);
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    // A tone that starts before the buffer loses its beginning, but the envelope and glide still
    // count from its true start. A tail past the end is dropped.
    if (at < 0) continue;
    if (at >= static_cast<long>(m_samples.size())) break;
    const double t = static_cast<double>(i) / kSampleRate;
    // Reaches exactly 1 on the last sample, and the test avoids dividing by zero for a single one.
    // Halfway from 1320 to 880 Hz the pitch is about 1078, not 1100.
    const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    // Glide along a geometric path, which the ear hears as an even sweep.
    double frequency = tone.frequency * std::pow(glideTo / tone.frequency, progress);
    frequency *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoRate * t);
    double value = 0;
    for (size_t p = 0; p < tone.partials.size(); ++p) {
      const Partial& partial = tone.partials[p];
      const double partialFrequency = frequency * partial.ratio;
      // Partials beyond the soft top of the mix only add harshness.
      if (partialFrequency > 12000) continue;
      phases[p] += kTwoPi * partialFrequency / kSampleRate;
      // A decay of 0.18 s with factor 3.5 becomes about 0.051 s. Zero still means no decay,
      // whatever the factor.
      const double decay = tone.decay > 0 ? tone.decay / std::max(0.01, partial.decayFactor) : 0;
      value += partial.level * std::sin(phases[p]) *
               envelopeAt(t, tone.length, tone.attack, tone.release, decay);
    }
    m_samples[static_cast<size_t>(at)] += tone.level * value;
  }
}

double SoundSynth::nextNoise() {
  // xorshift32: small, fast and the same on every machine.
  m_noiseState ^= m_noiseState << 13;
  m_noiseState ^= m_noiseState >> 17;
  m_noiseState ^= m_noiseState << 5;
  // The state is never zero, so the result lies above -1 and below 1.
  return static_cast<double>(m_noiseState) / 2147483648.0 - 1.0;
}

void SoundSynth::addNoise(const NoiseBurst& noise) {
  const long first = std::lround(noise.start * kSampleRate);
  const long count = std::lround(noise.length * kSampleRate);
  const double endCutoff = noise.endCutoff > 0 ? noise.endCutoff : noise.cutoff;
  const double highCoefficient = noise.highPass > 0 ? onePole(noise.highPass) : 0;
  double low1 = 0, low2 = 0, rumble = 0;
  for (long i = 0; i < count; ++i) {
    // Drawn before the range checks, so samples skipped ahead of the buffer still use up numbers
    // from the generator.
    const double white = nextNoise();
    const long at = first + i;
    if (at < 0) continue;
    if (at >= static_cast<long>(m_samples.size())) break;
    const double progress = count > 1 ? static_cast<double>(i) / (count - 1) : 0;
    // Worked out for each sample because the cutoff moves. The starting cutoff must be above zero,
    // as the sweep divides by it.
    const double coefficient = onePole(noise.cutoff * std::pow(endCutoff / noise.cutoff, progress));
    low1 += coefficient * (white - low1);
    low2 += coefficient * (low1 - low2);
    double value = low2;
    if (highCoefficient > 0) {
      // Tracks the slow part of the signal; subtracting it leaves what lies above the high-pass
      // cutoff.
      rumble += highCoefficient * (value - rumble);
      value -= rumble;
    }
    const double t = static_cast<double>(i) / kSampleRate;
    m_samples[static_cast<size_t>(at)] +=
        noise.level * value * envelopeAt(t, noise.length, noise.attack, noise.release, noise.decay);
  }
}

void SoundSynth::softenAbove(double cutoffHz) {
  const double coefficient = onePole(cutoffHz);
  double stage1 = 0, stage2 = 0;
  for (double& sample : m_samples) {
    stage1 += coefficient * (sample - stage1);
    stage2 += coefficient * (stage1 - stage2);
    sample = stage2;
  }
}

void SoundSynth::normalise(double peakDb) {
  double peak = 0;
  for (double sample : m_samples) peak = std::max(peak, std::fabs(sample));
  // An empty or silent mix stays as it is, since there is no peak to divide by.
  if (peak <= 0) return;
  const double gain = std::pow(10.0, peakDb / 20) / peak;
  for (double& sample : m_samples) sample *= gain;
}

std::string SoundSynth::wav() const {
  const uint32_t dataBytes = static_cast<uint32_t>(m_samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own first 8 bytes, so the 44-byte header counts as 36.
  putLittleEndian(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittleEndian(out, 16, 4);  // size of the format chunk
  putLittleEndian(out, 1, 2);   // PCM
  putLittleEndian(out, 1, 2);   // mono
  putLittleEndian(out, kSampleRate, 4);
  putLittleEndian(out, kSampleRate * 2, 4);  // bytes a second
  putLittleEndian(out, 2, 2);                // bytes a frame
  putLittleEndian(out, 16, 2);               // bits a sample
  out += "data";
  putLittleEndian(out, dataBytes, 4);
  // 88 samples at each end. The first and last samples come out as zero, and in a very short mix
  // both fades can apply to one sample.
  const size_t fade = static_cast<size_t>(kEdgeFade * kSampleRate);
  const size_t n = m_samples.size();
  for (size_t i = 0; i < n; ++i) {
    double value = m_samples[i];
    if (i < fade) value *= static_cast<double>(i) / fade;
    if (n - 1 - i < fade) value *= static_cast<double>(n - 1 - i) / fade;
    // Clamping first keeps the value inside 16 bits: full scale becomes 32767 or -32767.
    const long quantised = std::lround(std::clamp(value, -1.0, 1.0) * 32767);
    putLittleEndian(out, static_cast<uint32_t>(static_cast<int16_t>(quantised)) & 0xFFFF, 2);
  }
  return out;
}

}  // namespace assetgen
