/*
 * Writes each message to stderr behind the current UTC time, cut to whole seconds and ending in Z.
 */
#include "services/playd/Log.h"

#include <cstdio>
#include <ctime>

namespace selvo::playd {

void logLine(const std::string& text) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::fprintf(stderr, "%s %s\n", stamp, text.c_str());
}

}  // namespace selvo::playd
