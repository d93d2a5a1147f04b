/*
 * Turns address text into endpoints and back, with the first node in host and port and the rest in
 * others.
 */
#include "apps/playclient/ServiceAddress.h"

#include <algorithm>
#include <cstdlib>

namespace selvo::playclient {

std::string ServiceAddress::text() const {
  std::string all = host + ":" + std::to_string(port);
  for (const ServiceEndpoint& other : others) all += "," + other.text();
  return all;
}

std::vector<ServiceEndpoint> ServiceAddress::endpoints() const {
  std::vector<ServiceEndpoint> all = {{host, port}};
  all.insert(all.end(), others.begin(), others.end());
  return all;
}

bool parseServiceEndpoint(const std::string& text, ServiceEndpoint& out) {
  // Splitting at the last colon leaves earlier ones in the host: "::1:27800" gives host "::1" and
  // port 27800.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  const std::string portText = text.substr(colon + 1);
  char* end = nullptr;
  const long port = std::strtol(portText.c_str(), &end, 10);
  // A leftover character, as in "80x", fails here; a number too big for long comes back from
  // strtol at its limit and fails the range.
  if (*end || port < 1 || port > 65535) return false;
  out.host = text.substr(0, colon);
  out.port = static_cast<std::uint16_t>(port);
  return true;
}

bool parseServiceAddress(const std::string& text, ServiceAddress& out) {
  std::vector<ServiceEndpoint> endpoints;
  std::size_t start = 0;
  // Equality admits an empty last piece, so "a:1," and "" are refused and endpoints is not empty
  // below.
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    ServiceEndpoint endpoint;
    if (!parseServiceEndpoint(text.substr(start, comma - start), endpoint)) return false;
    endpoints.push_back(endpoint);
    start = comma + 1;
  }
  out.host = endpoints.front().host;
  out.port = endpoints.front().port;
  out.others.assign(endpoints.begin() + 1, endpoints.end());
  return true;
}

}  // namespace selvo::playclient
