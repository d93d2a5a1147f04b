/*
 * Reads a process's CPU time and resident memory from the text files Linux keeps under /proc. A
 * file that cannot be opened gives no value rather than zero, so a process that has gone is not
 * mistaken for an idle one.
 */
#include "services/load/ProcessUsage.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace selvo::load {

namespace {
// utime and stime are fields 14 and 15 of the line; field 3 is the first after the name.
constexpr int kFieldsBeforeUtime = 11;
}  // namespace

std::optional<double> cpuTicksFromStat(const char* statLine) {
  const char* nameEnd = std::strrchr(statLine, ')');
  if (nameEnd == nullptr) return std::nullopt;
  std::istringstream fields(nameEnd + 1);
  std::string skipped;
  // Skips fields 3 to 13, read as strings because the first is a state letter.
  for (int i = 0; i < kFieldsBeforeUtime; ++i)
    if (!(fields >> skipped)) return std::nullopt;
  unsigned long long user = 0, system = 0;
  if (!(fields >> user >> system)) return std::nullopt;
  return static_cast<double>(user + system);
}

std::optional<double> processCpuSeconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(file, line)) return std::nullopt;
  const std::optional<double> ticks = cpuTicksFromStat(line.c_str());
  const long perSecond = ::sysconf(_SC_CLK_TCK);
  if (!ticks || perSecond <= 0) return std::nullopt;
  // At 100 ticks a second, 250 ticks are 2.5 seconds.
  return *ticks / static_cast<double>(perSecond);
}

std::optional<long> processRssKib(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.compare(0, 6, "VmRSS:") != 0) continue;
    // strtol skips the blanks before the number and stops at the unit after it.
    return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return std::nullopt;
}

}  // namespace selvo::load
