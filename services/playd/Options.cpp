#include "services/playd/Options.h"

#include <asio/ip/address.hpp>
#include <cstdlib>
#include <string_view>

namespace selvo::playd {

namespace {

bool parseNumber(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  const long long value = std::strtoll(text.c_str(), &end, 10);
  if (end == nullptr || *end != '\0' || value < low || value > high) return false;
  out = value;
  return true;
}

bool parseListen(const std::string& text, Options& options, std::string& error) {
  const std::size_t colon = text.rfind(':');
  long long port = 0;
  if (colon == std::string::npos || !parseNumber(text.substr(colon + 1), 0, 65535, port)) {
    error = "--listen takes HOST:PORT";
    return false;
  }
  std::string host = text.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  asio::error_code ec;
  const asio::ip::address address = asio::ip::make_address(host, ec);
  if (ec) {
    error = "--listen: not an address: " + host;
    return false;
  }
  // Without TLS the credentials would cross the network in the clear.
  if (!address.is_loopback()) {
    error = "--listen: a plain listener is only allowed on loopback; TLS is not yet supported";
    return false;
  }
  options.host = host;
  options.port = static_cast<unsigned short>(port);
  return true;
}

}  // namespace

const char* usageText() {
  return "usage: selvo-playd --listen 127.0.0.1:PORT --data DIR [--resume-seconds N] "
         "[--match-seconds N]";
}

bool parseOptions(int argc, char** argv, Options& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(flag);
      return false;
    }
    const std::string value = argv[++i];
    long long seconds = 0;
    if (flag == "--listen") {
      if (!parseListen(value, options, error)) return false;
    } else if (flag == "--data") {
      options.dataDir = value;
    } else if (flag == "--resume-seconds" || flag == "--match-seconds") {
      if (!parseNumber(value, 1, 3600, seconds)) {
        error = std::string(flag) + " takes 1 to 3600";
        return false;
      }
      (flag == "--resume-seconds" ? options.resumeWindow : options.matchTimeout) =
          std::chrono::seconds(seconds);
    } else if (flag == "--tls-cert" || flag == "--tls-key") {
      error = std::string(flag) + ": TLS is not yet supported";
      return false;
    } else {
      error = "unknown option " + std::string(flag);
      return false;
    }
  }
  if (options.dataDir.empty()) {
    error = "--data DIR is required";
    return false;
  }
  return true;
}

}  // namespace selvo::playd
