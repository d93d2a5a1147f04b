// selvo-playload: many battle rooms' worth of protocol traffic against selvo-playd, with
// the relay latency, losses and the service's CPU and memory as figures.
#include <csignal>
#include <cstdio>
#include <string>

#include "services/load/LoadOptions.h"
#include "services/load/LoadRun.h"

int main(int argc, char** argv) {
  selvo::load::LoadOptions options;
  std::string error;
  if (!selvo::load::parseLoadOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "selvo-playload: %s\n%s\n", error.c_str(), selvo::load::loadUsageText());
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  return selvo::load::runLoad(options, stdout);
}
