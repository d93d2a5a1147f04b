// The window's play-game service: the one named on the command line, or the one on
// 127.0.0.1 at the default port, started beside the game when none answers there. A
// sign-in the player asked for that fails also reaches the core as the bridge's error,
// so the title says so.
#pragma once

#include <memory>
#include <string>

namespace selvo {

namespace playclient {
class PlayGameHost;
}

// service: "HOST:PORT", empty for the default; name: the display name a first sign-in
// registers (empty: the system user's); dataFolder: the player's writable folder. Null
// when the address does not parse.
std::unique_ptr<playclient::PlayGameHost> makeDesktopPlayGame(const std::string& service,
                                                              const std::string& name,
                                                              const std::string& dataFolder);

}  // namespace selvo
