#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace selvo::proxy {

// The faults of one direction of every link: client to service ("up") or back ("down").
struct DirectionFaults {
  std::chrono::milliseconds delay{0};
  std::chrono::milliseconds jitter{0};
  // The chance that an unreliable room message is dropped; reliable frames always pass.
  double loss = 0;
};

struct ProxyOptions {
  unsigned short listenPort = 0;
  unsigned short targetPort = 0;
  DirectionFaults up;
  DirectionFaults down;
  // Times from each link's start; negative is "never".
  std::chrono::milliseconds cutAfter{-1};
  std::chrono::milliseconds stallAt{-1};
  std::chrono::milliseconds stallFor{0};
  std::uint64_t seed = 1;
};

const char* proxyUsageText();
bool parseProxyOptions(int argc, char** argv, ProxyOptions& options, std::string& error);

}  // namespace selvo::proxy
