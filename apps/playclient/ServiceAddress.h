// Where the play-game service listens: "HOST:PORT" as the command lines take it, or
// several such addresses separated by commas for the nodes of one cluster.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace selvo::playclient {

// The port a window looks for its service on when it is given none: below the kernel's
// range of client ports, so an outgoing connection never happens to hold it.
constexpr std::uint16_t kDefaultServicePort = 27800;

struct ServiceEndpoint {
  std::string host;
  std::uint16_t port = 0;

  std::string text() const { return host + ":" + std::to_string(port); }
};

struct ServiceAddress {
  std::string host = "127.0.0.1";
  std::uint16_t port = kDefaultServicePort;
  // Further nodes of the same service, tried in turn when the ones before do not answer.
  std::vector<ServiceEndpoint> others;

  // Every address, the first one first, as the command line gave them.
  std::string text() const;
  std::vector<ServiceEndpoint> endpoints() const;
};

// False for anything but a non-empty host, a colon and a port 1 ... 65535.
bool parseServiceEndpoint(const std::string& text, ServiceEndpoint& out);
// One endpoint or several separated by commas, each as parseServiceEndpoint takes it.
bool parseServiceAddress(const std::string& text, ServiceAddress& out);

}  // namespace selvo::playclient
