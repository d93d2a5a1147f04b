// selvo-playd: the play-game service for desktop hosts.
#include <asio/io_context.hpp>
#include <asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "services/playd/Log.h"
#include "services/playd/Options.h"
#include "services/playd/PlayService.h"
#include "services/playd/Server.h"
#include "services/playd/store/SqliteStore.h"

namespace {
constexpr int kExitUsage = 2;
constexpr int kExitFailure = 1;
}  // namespace

int main(int argc, char** argv) {
  using namespace selvo::playd;
  Options options;
  std::string error;
  if (!parseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "selvo-playd: %s\n%s\n", error.c_str(), usageText());
    return kExitUsage;
  }
  std::error_code fsError;
  // The store holds credential hashes: a folder made here is the service user's alone.
  if (std::filesystem::create_directories(options.dataDir, fsError))
    std::filesystem::permissions(options.dataDir, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, fsError);
  const std::string dbPath = (std::filesystem::path(options.dataDir) / "playd.sqlite").string();
  const std::unique_ptr<SqliteStore> store = SqliteStore::open(dbPath);
  if (!store) {
    std::fprintf(stderr, "selvo-playd: cannot open the store at %s\n", dbPath.c_str());
    return kExitFailure;
  }

  ServiceSettings settings;
  settings.resumeWindow = options.resumeWindow;
  settings.matchTimeout = options.matchTimeout;
  PlayService service(*store, settings);

  asio::io_context io;
  Server server(io, service, ConnectionLimits{});
  asio::error_code ec;
  const asio::ip::tcp::endpoint endpoint(asio::ip::make_address(options.host, ec), options.port);
  if (ec || !server.listen(endpoint, ec)) {
    std::fprintf(stderr, "selvo-playd: cannot listen on %s:%u: %s\n", options.host.c_str(),
                 options.port, ec.message().c_str());
    return kExitFailure;
  }
  // A peer that vanishes mid-write must not kill the process.
  std::signal(SIGPIPE, SIG_IGN);
  asio::signal_set signals(io, SIGTERM, SIGINT);
  signals.async_wait([&](const asio::error_code& signalError, int) {
    if (signalError) return;
    logLine("stopping");
    server.stop();
  });

  std::printf("listening %s:%u\n", options.host.c_str(), server.port());
  std::fflush(stdout);
  logLine("listening on port " + std::to_string(server.port()));
  io.run();
  logLine("stopped");
  return 0;
}
