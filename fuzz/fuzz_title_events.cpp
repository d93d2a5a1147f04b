// Play-game events at the title screen, one event text a line, handed to the host
// callback as the host delivers them and drained by the real application.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzGame.h"

namespace {

constexpr float kMaxSecondsToTitle = 20;
constexpr const char* kTitle = "selvo::TitleScene";

bool atTitle(selvo::HeadlessHost& host) { return host.sceneName() == kTitle; }

bool openTitle(selvo::HeadlessHost& host) {
  for (float waited = 0; waited < kMaxSecondsToTitle && !atTitle(host); waited += 0.5f)
    host.advance(0.5f);
  return atTitle(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static selvo::fuzz::FuzzGame game(openTitle);
  selvo::HeadlessHost* host = game.ready(atTitle);
  if (!host) return 0;
  selvo::fuzz::deliverLines(*host, data, size, [](const std::string& line) { return line; });
  return 0;
}
