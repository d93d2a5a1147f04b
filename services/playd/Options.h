#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace selvo::playd {

struct Options {
  std::string host = "127.0.0.1";
  unsigned short port = 0;
  std::string dataDir;
  std::string database;  // a libpq connection string: PostgreSQL instead of SQLite in dataDir
  std::chrono::milliseconds resumeWindow{10000};
  std::chrono::milliseconds matchTimeout{30000};
  std::chrono::milliseconds invitationLifetime{60000};
  std::chrono::milliseconds botAfter{0};      // zero: no bots
  std::string botProgram;                     // empty: the selvo-sim beside this program
  std::chrono::milliseconds exitWhenIdle{0};  // zero: run until stopped
  unsigned short pagesPort = 0;               // on 127.0.0.1; 0 picks a free one
  int registrationsPerMinute = 20;            // new accounts per client address
  std::chrono::milliseconds signInDeadline{10000};
  int unsignedPerAddress = 64;  // connections not yet signed in, per client address
  int maxConnections = 20000;
  std::string tlsCert;
  std::string tlsKey;
  // A cluster node: the NATS servers, this node's name and the address clients are sent
  // to (by default the listener's). Empty servers: a node of its own.
  std::vector<std::string> natsServers;
  std::string natsCredentials;  // a file with token=... or user=... and password=...
  std::string node;
  std::string advertise;
};

// Reads the command line; on failure returns false with the reason in error.
bool parseOptions(int argc, char** argv, Options& options, std::string& error);

const char* usageText();

}  // namespace selvo::playd
