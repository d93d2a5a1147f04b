#pragma once

#include <sys/types.h>

#include <string>

namespace selvo::load {

struct LoadOptions {
  std::string host;
  unsigned short port = 0;
  int rooms = 0;
  double seconds = 0;
  // The pairs' sign-ins are spread over this long, so the service is not asked for every
  // account hash at once.
  double rampSeconds = 0;
  pid_t servicePid = 0;
  int threads = 1;
};

const char* loadUsageText();
bool parseLoadOptions(int argc, char** argv, LoadOptions& options, std::string& error);

}  // namespace selvo::load
