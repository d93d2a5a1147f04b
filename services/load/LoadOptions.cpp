#include "services/load/LoadOptions.h"

#include <cstdlib>
#include <string_view>

#include "services/protocol/ArgumentNumbers.h"

namespace selvo::load {

namespace {

constexpr long long kMaxRooms = 100000;
constexpr long long kMaxThreads = 64;
constexpr double kMaxSeconds = 86400;

bool parseSeconds(const std::string& text, double& out) {
  return parseDecimalNumber(text, 0, kMaxSeconds, out);
}

// Load is only ever sent to this machine.
bool parseService(const std::string& text, LoadOptions& options) {
  const std::size_t colon = text.rfind(':');
  long long port = 0;
  if (colon == std::string::npos || !parseWholeNumber(text.substr(colon + 1), 1, 65535, port))
    return false;
  const std::string host = text.substr(0, colon);
  if (host != "127.0.0.1" && host != "localhost") return false;
  options.host = "127.0.0.1";
  options.port = static_cast<unsigned short>(port);
  return true;
}

}  // namespace

const char* loadUsageText() {
  return "usage: selvo-playload --service 127.0.0.1:PORT --rooms N --seconds S [--ramp SECONDS] "
         "[--service-pid PID] [--threads N]";
}

bool parseLoadOptions(int argc, char** argv, LoadOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(flag);
      return false;
    }
    const std::string value = argv[++i];
    long long number = 0;
    bool good = true;
    if (flag == "--service") {
      good = parseService(value, options);
    } else if (flag == "--rooms") {
      good = parseWholeNumber(value, 1, kMaxRooms, number);
      options.rooms = static_cast<int>(number);
    } else if (flag == "--seconds") {
      good = parseSeconds(value, options.seconds) && options.seconds > 0;
    } else if (flag == "--ramp") {
      good = parseSeconds(value, options.rampSeconds);
    } else if (flag == "--service-pid") {
      good = parseWholeNumber(value, 1, 1 << 30, number);
      options.servicePid = static_cast<pid_t>(number);
    } else if (flag == "--threads") {
      good = parseWholeNumber(value, 1, kMaxThreads, number);
      options.threads = static_cast<int>(number);
    } else {
      error = "unknown option " + std::string(flag);
      return false;
    }
    if (!good) {
      error = "bad value for " + std::string(flag) + ": " + value;
      return false;
    }
  }
  if (options.port == 0 || options.rooms == 0 || options.seconds == 0) {
    error = "--service 127.0.0.1:PORT, --rooms and --seconds are required";
    return false;
  }
  return true;
}

}  // namespace selvo::load
