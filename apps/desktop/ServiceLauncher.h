// Starts the play-game service for a window that found none: the selvo-playd built beside
// the game, listening on 127.0.0.1 at the given port, with its data in a folder of its
// own. The service outlives the window, so a second window on this machine finds it, and
// ends when it has been idle for a while. A player left waiting for a match gets a bot.
#pragma once

#include <cstdint>
#include <string>

namespace selvo {

// The selvo-playd beside this program (or where the build tree puts it); empty when
// there is none.
std::string findServiceProgram();

// Spawns it without a shell in a session of its own, its output in playd.log of the
// data folder (made 0700 when missing). False when it could not be started.
bool startService(const std::string& program, std::uint16_t port, const std::string& dataDir);

}  // namespace selvo
