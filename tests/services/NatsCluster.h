#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/services/ToolProcess.h"

namespace playd_test {

// Real nats-server processes on free loopback ports in a folder of the test's, joined by
// cluster routes, with JetStream and a token from a file of mode 0600. Each can be
// stopped and started again on the same ports and store.
class NatsCluster {
 public:
  explicit NatsCluster(std::string folder) : folder_(std::move(folder)) {}

  bool start(int servers);
  bool stopServer(int index);
  bool startServer(int index);
  // Every client URL, comma-separated, as --nats takes them.
  std::string urls() const;
  const std::string& credentialsFile() const { return credentials_; }
  // The keys of the shared match queue's bucket now, read through the C client; empty
  // also when the cluster cannot be asked.
  std::vector<std::string> ticketKeys() const;

 private:
  bool writeConfig(int index) const;

  std::string folder_;
  std::string token_;
  std::string credentials_;
  std::vector<unsigned short> clientPorts_;
  std::vector<unsigned short> routePorts_;
  std::vector<std::unique_ptr<ToolProcess>> servers_;
};

// A selvo-playd node of the cluster on loopback; nodes share one PostgreSQL database, as
// the nodes of a real cluster do, and each logs to its own file in the test's folder.
struct ClusterNode {
  std::unique_ptr<ToolProcess> process;
  unsigned short port = 0;
  std::string log;

  // Starts the node on the database (a libpq connection string) and waits until its
  // share of the match queue is ready.
  bool start(const NatsCluster& nats, const std::string& name, const std::string& folder,
             const std::string& database, const std::vector<std::string>& extraArgs = {});
  // Spawns the node without waiting for anything; ready() then waits.
  bool launch(const NatsCluster& nats, const std::string& name, const std::string& folder,
              const std::string& database, const std::vector<std::string>& extraArgs = {});
  bool ready();
  // SIGKILL: the node is gone without a word to anyone.
  void kill();
};

// A fresh database on this test program's PostgreSQL for one cluster, as a connection
// string; empty when PostgreSQL cannot be started.
std::string clusterDatabase();

// A loopback port that nothing listens on now.
unsigned short freeLoopbackPort();
// Waits until the file holds the text at least count times.
bool logHolds(const std::string& path, const std::string& text, int count,
              std::chrono::milliseconds timeout);

}  // namespace playd_test
