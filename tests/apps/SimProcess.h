// Running selvo-sim from a test: its standard output collected, its standard error dropped.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace selvo::testing {

struct SimResult {
  // -1 when it did not exit by itself (killed, or never started).
  int exitCode = -1;
  // Empty when it had to be killed.
  std::string output;
};

// Runs selvo-sim with args; one still running after timeout is killed, so a hung run fails
// its test instead of stalling the suite.
SimResult runSim(std::vector<std::string> args,
                 std::chrono::seconds timeout = std::chrono::seconds(300));

}  // namespace selvo::testing
