// selvo-playd: the play-game service for desktop hosts.
#include <openssl/ssl.h>
#include <sys/resource.h>

#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/signal_set.hpp>
#include <asio/ssl/context.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "services/playd/CredentialWorkers.h"
#include "services/playd/LinkSigner.h"
#include "services/playd/Log.h"
#include "services/playd/Options.h"
#include "services/playd/PageServer.h"
#include "services/playd/Pages.h"
#include "services/playd/PlayService.h"
#include "services/playd/ProcessBotLauncher.h"
#include "services/playd/Server.h"
#include "services/playd/cluster/NatsConnection.h"
#include "services/playd/cluster/NatsCredentials.h"
#include "services/playd/cluster/NatsInvitationRelay.h"
#include "services/playd/cluster/NatsMatchQueue.h"
#include "services/playd/cluster/NatsSessionDirectory.h"
#include "services/playd/store/PgConnectionString.h"
#include "services/playd/store/PgStore.h"
#include "services/playd/store/SqliteStore.h"

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;

// TLS 1.2 or later, with the certificate chain and key from PEM files.
bool prepareTls(asio::ssl::context& context, const selvo::playd::Options& options) {
  asio::error_code ec;
  context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                          asio::ssl::context::no_tlsv1_1 | asio::ssl::context::single_dh_use,
                      ec);
  // The flags exclude old versions one by one, while this call sets the floor directly. It returns
  // 1 on success, so any other value stops the start.
  if (ec || SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION) != 1)
    return false;
  // The chain is loaded before the key so that OpenSSL can check the key against the certificate
  // and fail here on a mismatch. The key is skipped after a chain error, which keeps the first
  // error for the message.
  context.use_certificate_chain_file(options.tlsCert, ec);
  if (!ec) context.use_private_key_file(options.tlsKey, asio::ssl::context::pem, ec);
  if (ec) {
    std::fprintf(stderr, "selvo-playd: TLS: %s\n", ec.message().c_str());
    return false;
  }
  return true;
}

// Owns what joinCluster() builds. Members are destroyed in reverse order, so the queue, relay and
// directory go before the connection they were built on; keep nats first. Without NATS servers all
// four stay null.
struct Cluster {
  std::unique_ptr<selvo::playd::NatsConnection> nats;
  std::unique_ptr<selvo::playd::NatsMatchQueue> queue;
  std::unique_ptr<selvo::playd::NatsInvitationRelay> invitations;
  std::unique_ptr<selvo::playd::NatsSessionDirectory> directory;
};

// Joins the NATS cluster; a cluster that is down now is joined when it comes up.
bool joinCluster(const selvo::playd::Options& options, unsigned short port, asio::io_context& io,
                 selvo::playd::PlayService& service, Cluster& cluster) {
  using namespace selvo::playd;
  NatsSettings settings;
  settings.servers = options.natsServers;
  settings.name = "selvo-playd " + options.node;
  std::string error;
  // Credentials are optional: with no file named, the connection is opened with only the servers
  // and the name.
  if (!options.natsCredentials.empty() &&
      !readNatsCredentials(options.natsCredentials, settings, error)) {
    std::fprintf(stderr, "selvo-playd: %s\n", error.c_str());
    return false;
  }
  // The connection gets a way to hand work to the service's loop. asio::post() queues the work and
  // never runs it inside the call, so nothing posted during setup runs before io.run().
  cluster.nats = NatsConnection::open(
      settings, [&io](std::function<void()> work) { asio::post(io, std::move(work)); }, error);
  if (!cluster.nats) {
    std::fprintf(stderr, "selvo-playd: %s\n", error.c_str());
    return false;
  }
  ClusterSettings node;
  node.node = options.node;
  // The address other nodes send players to. With host "play1", port 7000 and no advertised
  // address it is "play1:7000"; an advertised address replaces the whole string, port included.
  // The port is the one the server reports, not the one in the options.
  node.address =
      options.advertise.empty() ? options.host + ":" + std::to_string(port) : options.advertise;
  node.matchTimeout = options.matchTimeout;
  cluster.queue = std::make_unique<NatsMatchQueue>(*cluster.nats, node, service.matchQueueEvents());
  cluster.invitations = std::make_unique<NatsInvitationRelay>(
      *cluster.nats, node.node, node.address, service.invitationRelayEvents());
  cluster.directory = std::make_unique<NatsSessionDirectory>(*cluster.nats, node.address,
                                                             service.sessionDirectoryEvents());
  // The service is given these three only after every one has started, so a failed subscription
  // leaves it with no half-working cluster part.
  if (!cluster.queue->start() || !cluster.invitations->start() || !cluster.directory->start()) {
    std::fprintf(stderr, "selvo-playd: cannot subscribe to the cluster's subjects\n");
    return false;
  }
  // The service receives plain pointers while Cluster keeps ownership, so the Cluster must stay
  // alive for as long as the loop can run service code.
  service.setMatchQueue(cluster.queue.get());
  service.setInvitationRelay(cluster.invitations.get());
  service.setSessionDirectory(cluster.directory.get());
  logLine("cluster node " + options.node + " at " + node.address + " with " +
          std::to_string(options.natsServers.size()) + " NATS server(s)");
  return true;
}

// PostgreSQL when --db gives a connection string, else the SQLite file in --data. The
// string may hold a password, so only its host, port and database name are ever shown.
std::unique_ptr<selvo::playd::Store> openStore(const selvo::playd::Options& options) {
  using namespace selvo::playd;
  if (!options.database.empty()) {
    // The string is parsed first for two reasons: a malformed one gets its own message, and the
    // description gives the later failure something to print without the password.
    const std::optional<PgTarget> target = parsePgTarget(options.database);
    if (!target) {
      std::fprintf(stderr, "selvo-playd: --db is not a PostgreSQL connection string\n");
      return nullptr;
    }
    std::unique_ptr<PgStore> store = PgStore::open(options.database);
    if (!store) {
      std::fprintf(stderr, "selvo-playd: cannot open the store at %s\n",
                   target->description.c_str());
      return nullptr;
    }
    logLine("store: PostgreSQL " + store->description());
    return store;
  }
  // The error_code overloads report failure without throwing. create_directories() returns true
  // only when it made a folder, so one that already existed keeps its permissions.
  std::error_code fsError;
  // The store holds credential hashes: a folder made here is the service user's alone.
  if (std::filesystem::create_directories(options.dataDir, fsError))
    std::filesystem::permissions(options.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, fsError);
  const std::string dbPath = (std::filesystem::path(options.dataDir) / "playd.sqlite").string();
  std::unique_ptr<SqliteStore> store = SqliteStore::open(dbPath);
  if (!store) std::fprintf(stderr, "selvo-playd: cannot open the store at %s\n", dbPath.c_str());
  return store;
}

// A connection is a descriptor: the default soft limit of 1024 is far below the
// connection cap, and the hard limit is ours to take.
void raiseDescriptorLimit() {
  rlimit limit{};
  // Raising the soft limit up to the hard one needs no privilege. If the limit cannot be read or
  // set, the process carries on with the one it has.
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

// Sets everything up in dependency order, then hands the thread to io.run(). Locals are destroyed
// in reverse, so the store outlives the service that refers to it; keep that in mind when moving
// declarations. Bad options exit with 2, and any later setup failure exits with 1.
int main(int argc, char** argv) {
  using namespace selvo::playd;
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "selvo-playd: %s\n%s\n", error.c_str(), usageText());
    return kExitUsage;
  }
  const std::unique_ptr<Store> store = openStore(options);
  if (!store) return kExitFailure;

  ServiceSettings settings;
  settings.resumeWindow = options.resumeWindow;
  settings.matchTimeout = options.matchTimeout;
  settings.invitationLifetime = options.invitationLifetime;
  settings.botAfter = options.botAfter;
  settings.maxRegistrations = options.registrationsPerMinute;
  PlayService service(*store, settings);
  // One signer is shared: Pages gets it here and the service gets it in setPages(), so both must
  // keep using the same object.
  const LinkSigner signer;
  if (!signer.valid()) {
    std::fprintf(stderr, "selvo-playd: no random numbers for the page links\n");
    return kExitFailure;
  }
  Pages pages(service, signer);

  asio::io_context io;
  // Two threads hash sign-ins beside the loop; the queue holds a burst of a few
  // seconds' worth (at about 8 ms a hash), and past it a sign-in is answered busy.
  CredentialWorkers credentialWorkers(io, 2, 256);
  service.setCredentialWork(&credentialWorkers);
  ConnectionLimits limits;
  limits.signInDeadline = options.signInDeadline;
  AdmissionLimits admission;
  admission.unsignedPerAddress = options.unsignedPerAddress;
  admission.total = static_cast<std::size_t>(options.maxConnections);
  raiseDescriptorLimit();
  Server server(io, service, limits, admission);
  asio::ssl::context tls(asio::ssl::context::tls_server);
  // TLS is configured before listen(), so a bad certificate or key stops the start before the port
  // opens. Without a certificate useTls() is not called.
  if (!options.tlsCert.empty()) {
    if (!prepareTls(tls, options)) return kExitFailure;
    server.useTls(tls);
  }
  server.exitWhenIdle(options.exitWhenIdle);
  asio::error_code ec;
  // make_address() accepts numeric addresses only and does not resolve names. On failure it yields
  // an unspecified address, so ec is tested before listen() to keep a mistyped host from binding
  // every interface.
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.host, ec), options.port);
  if (ec || !server.listen(endpoint, ec)) {
    std::fprintf(stderr, "selvo-playd: cannot listen on %s:%u: %s\n", options.host.c_str(),
                 options.port, ec.message().c_str());
    return kExitFailure;
  }
  PageServer pageServer(io, pages);
  // Pages are bound to the loopback address whatever the host option says, so they are reachable
  // only from this machine.
  if (!pageServer.listen({asio::ip::make_address_v4("127.0.0.1"), options.pagesPort}, ec)) {
    std::fprintf(stderr, "selvo-playd: cannot serve pages on 127.0.0.1:%u: %s\n", options.pagesPort,
                 ec.message().c_str());
    return kExitFailure;
  }
  service.setPages(&signer, pageServer.port());
  Cluster cluster;
  // Joining comes after listen() because the node's address may need the server's port. With no
  // NATS servers the service simply never gets a queue, relay or directory.
  if (!options.natsServers.empty() && !joinCluster(options, server.port(), io, service, cluster))
    return kExitFailure;
  ProcessBotLauncher bots(options.botProgram.empty() ? defaultBotProgram() : options.botProgram,
                          server.port());
  // The launcher is always built, but the service learns of it only when the wait before a bot is
  // above zero; 0 turns bots off.
  if (options.botAfter.count() > 0) service.setBotLauncher(&bots);
  // io.run() returns only when no work is left, so the page server has to stop along with the main
  // one.
  server.onStop([&] { pageServer.stop(); });
  // A peer that vanishes mid-write must not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  asio::signal_set signals(io, SIGTERM, SIGINT);
  // Asio runs this handler on the loop, not in signal context, so logging and stopping the server
  // are allowed here. An error means the wait was cancelled, not that a signal came.
  signals.async_wait([&](const asio::error_code& signalError, int) {
    if (signalError) return;
    logLine("stopping");
    server.stop();
  });

  std::printf("listening %s:%u\npages 127.0.0.1:%u\n", options.host.c_str(), server.port(),
              pageServer.port());
  // Stdout to a pipe is fully buffered, and io.run() blocks next; without the flush, a program
  // waiting to read the ports would not see them.
  std::fflush(stdout);
  logLine("listening on port " + std::to_string(server.port()) + ", pages on port " +
          std::to_string(pageServer.port()));
  io.run();
  logLine("stopped");
  return 0;
}
