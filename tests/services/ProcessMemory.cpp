/*
 * Reads memory figures by scanning a process's status file in /proc, and counts its open
 * descriptors by listing its fd folder.
 */
#include "tests/services/ProcessMemory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace playd_test {

namespace {

// The key includes the colon and must start the line; atol then skips the blanks and stops at the
// unit.
long statusKib(pid_t pid, const std::string& key) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

}  // namespace

long residentKib(pid_t pid) { return statusKib(pid, "VmRSS:"); }

long peakResidentKib(pid_t pid) { return statusKib(pid, "VmHWM:"); }

long openDescriptors(pid_t pid) {
  std::error_code ec;
  std::filesystem::directory_iterator entries("/proc/" + std::to_string(pid) + "/fd", ec);
  if (ec) return -1;
  return static_cast<long>(std::distance(begin(entries), end(entries)));
}

}  // namespace playd_test
