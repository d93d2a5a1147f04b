#include "apps/playclient/ServiceAddress.h"

#include <cstdlib>

namespace selvo::playclient {

bool parseServiceAddress(const std::string& text, ServiceAddress& out) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  const std::string portText = text.substr(colon + 1);
  char* end = nullptr;
  const long port = std::strtol(portText.c_str(), &end, 10);
  if (*end || port < 1 || port > 65535) return false;
  out.host = text.substr(0, colon);
  out.port = static_cast<std::uint16_t>(port);
  return true;
}

}  // namespace selvo::playclient
