#pragma once

#include <sys/types.h>

#include <string>

namespace playd_test {

// A throwaway PostgreSQL 15 cluster for tests: initdb into a fresh folder under /tmp, a
// server on 127.0.0.1 and a free port with trust authentication for the user "playd",
// stopped (pg_ctl -m fast) and removed with this object. As root, the server runs as the
// postgres user through runuser. Should the test program die first, a small watchdog
// process stops the server and removes the folder.
//
// initdb takes about a second, so a test program makes one cluster (shared()) and one
// fresh database per test (createDatabase()).
class PostgresProcess {
 public:
  enum class StopMode { Fast, Immediate };  // Immediate: as if the server crashed

  PostgresProcess() = default;
  ~PostgresProcess();
  PostgresProcess(const PostgresProcess&) = delete;
  PostgresProcess& operator=(const PostgresProcess&) = delete;

  // The first call makes the cluster; after stop(), starts the same one on the same port.
  bool start();
  bool stop(StopMode mode = StopMode::Fast);
  bool running() const { return running_; }

  unsigned short port() const { return port_; }
  // A new empty database; its name, or empty on failure.
  std::string createDatabase();
  // A libpq key=value connection string for that database.
  std::string connectionString(const std::string& database) const;
  // The server's log, for a failing test to print.
  std::string serverLog() const;

  // This program's cluster, started on first use and stopped at exit; null when it
  // cannot be started. Started again if a test left it stopped.
  static PostgresProcess* shared();

 private:
  bool makeCluster();
  bool startServer();
  void startWatchdog();

  std::string folder_;
  unsigned short port_ = 0;
  bool running_ = false;
  int databases_ = 0;
  int watchdogPipe_ = -1;
  pid_t watchdog_ = -1;
};

}  // namespace playd_test
