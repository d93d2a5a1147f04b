// Where the play-game service listens: "HOST:PORT" as the command lines take it.
#pragma once

#include <cstdint>
#include <string>

namespace selvo::playclient {

// The port a window looks for its service on when it is given none.
constexpr std::uint16_t kDefaultServicePort = 47800;

struct ServiceAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = kDefaultServicePort;

  std::string text() const { return host + ":" + std::to_string(port); }
};

// False for anything but a non-empty host, a colon and a port 1 ... 65535.
bool parseServiceAddress(const std::string& text, ServiceAddress& out);

}  // namespace selvo::playclient
