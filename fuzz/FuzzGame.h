// The real application booted headless once for a fuzzing process and kept between
// inputs, since a launch costs far more than an input; a target launches it again when an
// input has left the screen it fuzzes. Play-game events reach it as the host delivers
// them: through the host callback, then frames until the 0.02 s drain has taken them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "apps/sim/HeadlessHost.h"
#include "host/RecordingPlatform.h"
#include "host/callbacks/HostCallbacks.h"

namespace selvo::fuzz {

// Frames enough for one drain step.
constexpr int kDrainFrames = 2;
// Events of one input; the rest is ignored, so an input stays a few milliseconds.
constexpr int kMaxEventsPerInput = 64;

class FuzzGame {
 public:
  using Open = std::function<bool(HeadlessHost&)>;

  // open brings a fresh launch to the screen under test; false when it did not get there.
  explicit FuzzGame(Open open) : m_open(std::move(open)) {}

  // The host on the screen under test, launched again when needed; null when that fails.
  HeadlessHost* ready(const std::function<bool(HeadlessHost&)>& stillThere) {
    if (m_host && stillThere(*m_host)) {
      // The recording host keeps every call it saw; over millions of inputs that alone
      // would look like the game growing.
      m_host->platform().clearCalls();
      return m_host.get();
    }
    m_host.reset();
    auto host = std::make_unique<HeadlessHost>(HeadlessOptions{});
    if (!host->launch() || !m_open(*host)) return nullptr;
    m_host = std::move(host);
    return m_host.get();
  }

 private:
  Open m_open;
  std::unique_ptr<HeadlessHost> m_host;
};

// Each line of the input is one event text, delivered and drained in turn.
inline void deliverLines(HeadlessHost& host, const std::uint8_t* data, std::size_t size,
                         const std::function<std::string(const std::string&)>& wrap) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t start = 0;
  for (int event = 0; event < kMaxEventsPerInput && start <= input.size(); ++event) {
    std::size_t end = input.find('\n', start);
    if (end == std::string::npos) end = input.size();
    host::NativeKvPlayGameMessageEnd(wrap(input.substr(start, end - start)));
    host.frames(kDrainFrames);
    start = end + 1;
  }
}

}  // namespace selvo::fuzz
