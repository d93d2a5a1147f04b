// Play-game events during a battle, one event text a line, handed to the host callback
// as the host delivers them and drained by the real application.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzBattle.h"
#include "fuzz/FuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static selvo::fuzz::FuzzGame game(selvo::fuzz::openBattle);
  selvo::HeadlessHost* host = game.ready(selvo::fuzz::inGame);
  if (!host) return 0;
  selvo::fuzz::deliverLines(*host, data, size, [](const std::string& line) { return line; });
  return 0;
}
