#pragma once

#include <sys/types.h>

#include <optional>

namespace selvo::load {

// CPU time (user + system) of a process so far, in seconds, from /proc/PID/stat.
std::optional<double> processCpuSeconds(pid_t pid);
// Resident memory of a process in KiB, from VmRSS in /proc/PID/status.
std::optional<long> processRssKib(pid_t pid);

// The fields after the command name in a /proc/PID/stat line give utime and stime in
// clock ticks; the name itself may hold spaces and parentheses, so it is skipped to the
// last ')'.
std::optional<double> cpuTicksFromStat(const char* statLine);

}  // namespace selvo::load
