#pragma once

#include <sys/types.h>

namespace playd_test {

// What the kernel says of a running process, read from /proc; -1 when it cannot be read.
long residentKib(pid_t pid);      // VmRSS, now
long peakResidentKib(pid_t pid);  // VmHWM, the most it has held since it started
long openDescriptors(pid_t pid);

}  // namespace playd_test
