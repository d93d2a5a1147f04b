// The service's option parser run on a command line given as words; the program name is
// put in front.
#pragma once

#include <string>
#include <vector>

#include "services/playd/Options.h"

namespace playd_test {

inline bool parsePlaydOptions(std::vector<std::string> args, selvo::playd::Options& options) {
  args.insert(args.begin(), "selvo-playd");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  std::string error;
  return selvo::playd::parseOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

}  // namespace playd_test
