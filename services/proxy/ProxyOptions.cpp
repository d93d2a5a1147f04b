/*
 * Reads the command line as pairs of flag and value into ProxyOptions, stopping at the first error
 * with a message for the user. Values are range-checked by small parsers, and the delay, jitter
 * and loss flags share one branch that writes to one direction or both.
 */
#include "services/proxy/ProxyOptions.h"

#include <cstdlib>
#include <string_view>

#include "services/protocol/ArgumentNumbers.h"

namespace selvo::proxy {

namespace {

// One hour, the upper limit for the delay, jitter, cut and stall values.
constexpr long long kMaxMillis = 3600 * 1000;

bool parseProbability(const std::string& text, double& out) {
  return parseDecimalNumber(text, 0, 1, out);
}

// Both ends are on this machine: the proxy is for tests on loopback only.
bool parseLoopbackPort(const std::string& text, long long lowest, unsigned short& port) {
  // The address must be written exactly so; "localhost:80" is refused. The lowest port differs by
  // use: 0 is accepted for listening, where the system then picks a free port, but not for the
  // target.
  const std::string prefix = "127.0.0.1:";
  long long value = 0;
  if (text.compare(0, prefix.size(), prefix) != 0 ||
      !parseWholeNumber(text.substr(prefix.size()), lowest, 65535, value))
    return false;
  port = static_cast<unsigned short>(value);
  return true;
}

bool parseMillis(const std::string& text, std::chrono::milliseconds& out) {
  long long value = 0;
  if (!parseWholeNumber(text, 0, kMaxMillis, value)) return false;
  out = std::chrono::milliseconds(value);
  return true;
}

}  // namespace

const char* proxyUsageText() {
  return "usage: selvo-faultproxy --listen 127.0.0.1:PORT --target 127.0.0.1:PORT\n"
         "  [--delay-ms N] [--jitter-ms N] [--loss P]   both directions, or per direction:\n"
         "  [--up-delay-ms N] [--up-jitter-ms N] [--up-loss P] [--down-delay-ms N] ...\n"
         "  [--cut-after-ms N] [--stall-at-ms N --stall-ms N] [--seed N]";
}

// On failure, options may already hold the values of the flags before the bad one, so the caller
// should use it only after true.
bool parseProxyOptions(int argc, char** argv, ProxyOptions& options, std::string& error) {
  bool haveTarget = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view flag = argv[i];
    // Every flag takes a value, and this is tested before the name is, so an unknown flag at the
    // very end is reported as missing its value.
    if (i + 1 >= argc) {
      error = "missing value after " + std::string(flag);
      return false;
    }
    const std::string value = argv[++i];
    const bool both = flag.substr(0, 5) != "--up-" && flag.substr(0, 7) != "--down-";
    // "--up-delay-ms" and "--delay-ms" both leave "delay-ms"; the first fills only the up slot
    // below, the second both slots.
    const std::string_view name =
        both ? flag.substr(2) : flag.substr(flag.substr(0, 5) == "--up-" ? 5 : 7);
    DirectionFaults* directions[2] = {nullptr, nullptr};
    if (both) {
      directions[0] = &options.up;
      directions[1] = &options.down;
    } else {
      directions[0] = flag.substr(0, 5) == "--up-" ? &options.up : &options.down;
    }
    bool good = true;
    long long number = 0;
    if (flag == "--listen") {
      good = parseLoopbackPort(value, 0, options.listenPort);
    } else if (flag == "--target") {
      good = haveTarget = parseLoopbackPort(value, 1, options.targetPort);
    } else if (flag == "--cut-after-ms") {
      good = parseMillis(value, options.cutAfter);
    } else if (flag == "--stall-at-ms") {
      good = parseMillis(value, options.stallAt);
    } else if (flag == "--stall-ms") {
      good = parseMillis(value, options.stallFor);
    } else if (flag == "--seed") {
      good = parseWholeNumber(value, 0, INT64_MAX, number);
      options.seed = static_cast<std::uint64_t>(number);
    } else if (name == "delay-ms" || name == "jitter-ms" || name == "loss") {
      // Later flags overwrite earlier ones: "--delay-ms 50 --up-delay-ms 80" gives up 80 and down
      // 50, while the reverse order gives 50 for both.
      for (DirectionFaults* direction : directions) {
        if (direction == nullptr) continue;
        if (name == "loss")
          good = good && parseProbability(value, direction->loss);
        else if (name == "delay-ms")
          good = good && parseMillis(value, direction->delay);
        else
          good = good && parseMillis(value, direction->jitter);
      }
    } else {
      error = "unknown option " + std::string(flag);
      return false;
    }
    if (!good) {
      error = "bad value for " + std::string(flag) + ": " + value;
      return false;
    }
  }
  // Checked after the loop because the target may stand anywhere among the flags. A missing
  // --listen is accepted and leaves port 0.
  if (!haveTarget) {
    error = "--target 127.0.0.1:PORT is required";
    return false;
  }
  return true;
}

}  // namespace selvo::proxy
