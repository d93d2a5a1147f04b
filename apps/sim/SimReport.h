// The JSON report of a headless run: the running screen, the simulated time and the
// device values the run used.
#pragma once

#include <string>

namespace selvo {

class HeadlessHost;

std::string makeSimReport(const HeadlessHost& host);

}  // namespace selvo
