#pragma once

#include <chrono>
#include <string>

namespace selvo::playd {

struct Options {
  std::string host = "127.0.0.1";
  unsigned short port = 0;
  std::string dataDir;
  std::chrono::milliseconds resumeWindow{10000};
  std::chrono::milliseconds matchTimeout{30000};
};

// Reads the command line; on failure returns false with the reason in error.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace selvo::playd
