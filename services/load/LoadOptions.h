#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace selvo::load {

struct LoadOptions {
  // The nodes of one service, all on this machine; players sign in on them in turn.
  std::vector<unsigned short> ports;
  int rooms = 0;
  double seconds = 0;
  // The pairs' sign-ins are spread over this long, so the service is not asked for every
  // account hash at once.
  double rampSeconds = 0;
  std::vector<pid_t> servicePids;
  int threads = 1;
};

const char* loadUsageText();
bool parseLoadOptions(int argc, char** argv, LoadOptions& options, std::string& error);

}  // namespace selvo::load
