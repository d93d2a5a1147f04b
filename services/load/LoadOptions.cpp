/*
 * Turns the command line into LoadOptions, reading it as pairs of flag and value. Values are
 * checked against fixed ranges, and the first bad pair stops the parsing with a message in error.
 * Once all pairs are read, the required options are checked. A failed parse can leave options
 * partly filled, so they are meant for use only after a true result.
 */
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

constexpr std::size_t kMaxNodes = 64;

// Load is only ever sent to this machine.
bool parsePort(const std::string& address, unsigned short& port) {
  const std::size_t colon = address.rfind(':');
  long long number = 0;
  if (colon == std::string::npos || !parseWholeNumber(address.substr(colon + 1), 1, 65535, number))
    return false;
  const std::string host = address.substr(0, colon);
  if (host != "127.0.0.1" && host != "localhost") return false;
  port = static_cast<unsigned short>(number);
  return true;
}

// A comma-separated list; the option may also be given more than once.
std::vector<std::string> listItems(const std::string& text) {
  std::vector<std::string> items;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    // At the last item comma is npos, and substr cuts the huge count down to the rest of the text.
    // A trailing comma leaves an empty last item, which parsePort refuses for lack of a colon.
    items.push_back(text.substr(begin, comma - begin));
    if (comma == std::string::npos) return items;
    begin = comma + 1;
  }
}

bool parseServices(const std::string& text, LoadOptions& options) {
  for (const std::string& item : listItems(text)) {
    unsigned short port = 0;
    // The cap covers the ports from all uses of the option together, so a 65th fails.
    if (!parsePort(item, port) || options.ports.size() >= kMaxNodes) return false;
    options.ports.push_back(port);
  }
  return true;
}

bool parsePids(const std::string& text, LoadOptions& options) {
  for (const std::string& item : listItems(text)) {
    long long pid = 0;
    if (!parseWholeNumber(item, 1, 1 << 30, pid) || options.servicePids.size() >= kMaxNodes)
      return false;
    options.servicePids.push_back(static_cast<pid_t>(pid));
  }
  return true;
}

}  // namespace

const char* loadUsageText() {
  return "usage: selvo-playload --service 127.0.0.1:PORT[,127.0.0.1:PORT...] --rooms N "
         "--seconds S [--ramp SECONDS] [--service-pid PID[,PID...]] [--threads N]";
}

bool parseLoadOptions(int argc, char** argv, LoadOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Checked before the flag's name, so even an unknown flag at the end is reported as missing
    // its value.
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(flag);
      return false;
    }
    const std::string value = argv[++i];
    long long number = 0;
    bool good = true;
    if (flag == "--service") {
      good = parseServices(value, options);
    } else if (flag == "--rooms") {
      good = parseWholeNumber(value, 1, kMaxRooms, number);
      options.rooms = static_cast<int>(number);
    } else if (flag == "--seconds") {
      // parseSeconds admits 0, which suits a ramp but not the length of a run.
      good = parseSeconds(value, options.seconds) && options.seconds > 0;
    } else if (flag == "--ramp") {
      good = parseSeconds(value, options.rampSeconds);
    } else if (flag == "--service-pid") {
      good = parsePids(value, options);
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
  // A zero here means the option was not given, since a given zero has already failed above.
  if (options.ports.empty() || options.rooms == 0 || options.seconds == 0) {
    error = "--service 127.0.0.1:PORT, --rooms and --seconds are required";
    return false;
  }
  return true;
}

}  // namespace selvo::load
