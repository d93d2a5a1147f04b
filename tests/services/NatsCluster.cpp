#include "tests/services/NatsCluster.h"

#include <nats/nats.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "tests/services/PostgresProcess.h"

namespace playd_test {

namespace {

using namespace std::chrono_literals;

constexpr int kStartAttempts = 3;

// The port of a node's first line, "listening 127.0.0.1:PORT", or 0.
unsigned short listeningPort(ToolProcess& process, std::chrono::milliseconds timeout) {
  const std::string line = process.readLine(timeout);
  const std::string prefix = "listening 127.0.0.1:";
  if (line.compare(0, prefix.size(), prefix) != 0) return 0;
  return static_cast<unsigned short>(std::atoi(line.c_str() + prefix.size()));
}

bool accepts(unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

bool waitUntilAccepting(unsigned short port, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (accepts(port)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::string randomToken() {
  std::random_device random;
  std::ostringstream token;
  for (int i = 0; i < 4; ++i) token << std::hex << random();
  return token.str();
}

}  // namespace

unsigned short freeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  unsigned short port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  ::close(fd);
  return port;
}

bool logHolds(const std::string& path, const std::string& text, int count,
              std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    std::ifstream in(path);
    std::ostringstream log;
    log << in.rdbuf();
    const std::string all = log.str();
    int found = 0;
    for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
      ++found;
    if (found >= count) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(50ms);
  }
}

bool NatsCluster::start(int servers) {
  token_ = randomToken();
  credentials_ = folder_ + "/nats-credentials";
  {
    std::ofstream file(credentials_);
    file << "token=" << token_ << "\n";
  }
  if (::chmod(credentials_.c_str(), 0600) != 0) return false;
  // A free port is free only until somebody else binds it: tests running beside this one
  // start servers too, so a server that cannot listen gets the cluster started again on
  // other ports.
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    servers_.clear();
    clientPorts_.clear();
    routePorts_.clear();
    for (int i = 0; i < servers; ++i) {
      std::filesystem::remove_all(folder_ + "/n" + std::to_string(i) + "-js");
      clientPorts_.push_back(freeLoopbackPort());
      routePorts_.push_back(freeLoopbackPort());
      servers_.push_back(nullptr);
    }
    bool started = true;
    for (int i = 0; i < servers && started; ++i) started = writeConfig(i) && startServer(i);
    if (started) return true;
  }
  return false;
}

bool NatsCluster::writeConfig(int index) const {
  const std::string name = "n" + std::to_string(index);
  std::ofstream config(folder_ + "/" + name + ".conf");
  config << "server_name: " << name << "\n"
         << "listen: 127.0.0.1:" << clientPorts_[index] << "\n"
         << "authorization { token: \"" << token_ << "\" }\n"
         << "jetstream { store_dir: \"" << folder_ << "/" << name
         << "-js\", max_memory_store: 64MB, max_file_store: 256MB }\n";
  if (clientPorts_.size() > 1) {
    config << "cluster {\n  name: selvo-test\n  listen: 127.0.0.1:" << routePorts_[index]
           << "\n  authorization { user: route, password: \"" << token_ << "\" }\n  routes: [";
    const char* separator = "";
    for (std::size_t other = 0; other < routePorts_.size(); ++other) {
      if (static_cast<int>(other) == index) continue;
      config << separator << "\"nats-route://route:" << token_
             << "@127.0.0.1:" << routePorts_[other] << "\"";
      separator = ", ";
    }
    config << "]\n}\n";
  }
  return static_cast<bool>(config);
}

bool NatsCluster::startServer(int index) {
  const std::string name = "n" + std::to_string(index);
  servers_[index] = std::make_unique<ToolProcess>();
  if (!servers_[index]->start(NATS_SERVER, {"-c", folder_ + "/" + name + ".conf"},
                              folder_ + "/" + name + ".log"))
    return false;
  return waitUntilAccepting(clientPorts_[index], 10s);
}

bool NatsCluster::stopServer(int index) {
  if (!servers_[index]) return false;
  servers_[index]->stop();
  // A server ended by its signal has no exit code, but it is reaped.
  const bool ended = servers_[index]->pid() <= 0;
  servers_[index].reset();
  return ended;
}

std::string NatsCluster::urls() const {
  std::string all;
  for (unsigned short port : clientPorts_)
    all += (all.empty() ? "" : ",") + std::string("nats://127.0.0.1:") + std::to_string(port);
  return all;
}

std::vector<std::string> NatsCluster::ticketKeys() const {
  std::vector<std::string> keys;
  natsConnection* connection = nullptr;
  natsOptions* options = nullptr;
  jsCtx* jetStream = nullptr;
  kvStore* bucket = nullptr;
  const std::string url = urls().substr(0, urls().find(','));
  if (natsOptions_Create(&options) == NATS_OK &&
      natsOptions_SetURL(options, url.c_str()) == NATS_OK &&
      natsOptions_SetToken(options, token_.c_str()) == NATS_OK &&
      natsConnection_Connect(&connection, options) == NATS_OK &&
      natsConnection_JetStream(&jetStream, connection, nullptr) == NATS_OK &&
      js_KeyValue(&bucket, jetStream, "selvo_playd_tickets") == NATS_OK) {
    kvKeysList list{};
    if (kvStore_Keys(&list, bucket, nullptr) == NATS_OK)
      for (int i = 0; i < list.Count; ++i) keys.emplace_back(list.Keys[i]);
    kvKeysList_Destroy(&list);
  }
  kvStore_Destroy(bucket);
  jsCtx_Destroy(jetStream);
  natsConnection_Destroy(connection);
  natsOptions_Destroy(options);
  return keys;
}

bool ClusterNode::launch(const NatsCluster& nats, const std::string& name,
                         const std::string& folder, const std::string& database,
                         const std::vector<std::string>& extraArgs) {
  process = std::make_unique<ToolProcess>();
  log = folder + "/" + name + ".log";
  std::vector<std::string> args = {"--listen",
                                   "127.0.0.1:0",
                                   "--db",
                                   database,
                                   "--nats",
                                   nats.urls(),
                                   "--node",
                                   name,
                                   "--nats-credentials",
                                   nats.credentialsFile()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return process->start(SELVO_PLAYD, args, log);
}

bool ClusterNode::ready() {
  port = listeningPort(*process, 15s);
  // JetStream elects its leaders in the first seconds of a new cluster.
  return port != 0 && logHolds(log, "match queue ready", 1, 30s);
}

bool ClusterNode::start(const NatsCluster& nats, const std::string& name, const std::string& folder,
                        const std::string& database, const std::vector<std::string>& extraArgs) {
  return launch(nats, name, folder, database, extraArgs) && ready();
}

std::string clusterDatabase() {
  PostgresProcess* postgres = PostgresProcess::shared();
  if (postgres == nullptr) return {};
  const std::string database = postgres->createDatabase();
  return database.empty() ? std::string() : postgres->connectionString(database);
}

void ClusterNode::kill() {
  if (!process || process->pid() <= 0) return;
  ::kill(process->pid(), SIGKILL);
  std::string ignored;
  process->waitForExit(5s, ignored);
}

}  // namespace playd_test
