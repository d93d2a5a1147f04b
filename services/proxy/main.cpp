// selvo-faultproxy: a loopback proxy between play clients and selvo-playd that delays,
// drops unreliable room messages, stalls and cuts, to test the clients under bad links.
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/signal_set.hpp>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "services/protocol/TcpListen.h"
#include "services/proxy/ProxyLink.h"
#include "services/proxy/ProxyOptions.h"

namespace {

using asio::ip::tcp;

void acceptNext(tcp::acceptor& acceptor, const tcp::endpoint& service,
                const selvo::proxy::ProxyOptions& options, std::uint64_t& linkCount) {
  acceptor.async_accept([&](const asio::error_code& ec, tcp::socket socket) {
    if (ec == asio::error::operation_aborted) return;
    // Each link draws from its own stream, so a run is repeatable link by link.
    if (!ec)
      std::make_shared<selvo::proxy::ProxyLink>(std::move(socket), options,
                                                options.seed + linkCount++)
          ->start(service);
    acceptNext(acceptor, service, options, linkCount);
  });
}

}  // namespace

int main(int argc, char** argv) {
  selvo::proxy::ProxyOptions options;
  std::string error;
  if (!selvo::proxy::parseProxyOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "selvo-faultproxy: %s\n%s\n", error.c_str(),
                 selvo::proxy::proxyUsageText());
    return 2;
  }
  std::signal(SIGPIPE, SIG_IGN);
  asio::io_context io(1);
  const asio::ip::address loopback = asio::ip::address_v4::loopback();
  asio::error_code ec;
  tcp::acceptor acceptor(io);
  const tcp::endpoint listen(loopback, options.listenPort);
  if (!selvo::openListener(acceptor, listen, ec)) {
    std::fprintf(stderr, "selvo-faultproxy: cannot listen: %s\n", ec.message().c_str());
    return 1;
  }
  std::uint64_t linkCount = 0;
  const tcp::endpoint service(loopback, options.targetPort);
  acceptNext(acceptor, service, options, linkCount);
  asio::signal_set signals(io, SIGTERM, SIGINT);
  signals.async_wait([&](const asio::error_code&, int) { io.stop(); });
  std::printf("listening 127.0.0.1:%u\n", selvo::listeningPort(acceptor));
  std::fflush(stdout);
  io.run();
  return 0;
}
