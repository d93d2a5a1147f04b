// The network between the two sides of a headless battle: a delay with jitter on every
// message and a loss rate on the unreliable channel, all drawn from one seed so a run can
// be repeated exactly. Times are frames of the fixed 1/60 s clock.
#pragma once

#include <cstdint>
#include <random>

namespace selvo {

struct FaultSettings {
  // Chance in 0..1 that an unreliable message is lost.
  double loss = 0;
  // One-way delay and its spread either way, in milliseconds.
  double delayMs = 0;
  double jitterMs = 0;
};

class FaultModel {
 public:
  FaultModel(uint32_t seed, FaultSettings settings);

  // Whether the next unreliable message is lost.
  bool drops();
  // Frames the next message takes, at least one: a message sent in a frame is seen in a
  // later frame at the earliest.
  long delayFrames();

  const FaultSettings& settings() const { return m_settings; }

 private:
  // Uniform in [0, 1), from the generator's raw output so every platform draws alike.
  double uniform();

  FaultSettings m_settings;
  std::mt19937 m_random;
};

}  // namespace selvo
