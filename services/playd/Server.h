#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "services/playd/Connection.h"

namespace selvo::playd {

class PlayService;

// How many connections the server keeps: a client cannot hold sockets it does not use.
struct AdmissionLimits {
  // Connections from one address that have not signed in yet; past it new ones are
  // refused with an error. Signed-in ones do not count, so a host with many players
  // behind one address is only limited while they sign in.
  int unsignedPerAddress = 64;
  // All connections; past it new ones are closed at accept.
  std::size_t total = 20000;
};

// Accepts connections on one endpoint and runs the service's clock. stop() is the
// orderly end: no new connections, rooms are told, queued frames are written, and the
// event loop runs dry on its own.
class Server {
 public:
  Server(asio::io_context& io, PlayService& service, ConnectionLimits limits,
         AdmissionLimits admission = {});

  // Connections then speak TLS with this context, which must outlive the server.
  void useTls(asio::ssl::context& context) { tls_ = &context; }
  // Stops by itself once no client has been connected for that long.
  void exitWhenIdle(std::chrono::steady_clock::duration idle) { exitWhenIdle_ = idle; }
  // Called from stop(), for the parts of the process that have to end with the server.
  void onStop(std::function<void()> stopped) { onStop_ = std::move(stopped); }

  bool listen(const asio::ip::tcp::endpoint& endpoint, asio::error_code& ec);
  unsigned short port() const;
  void stop();

 private:
  void accept();
  void admit(asio::ip::tcp::socket socket);
  void signedIn(Connection& connection);
  void finished(Connection& connection);
  void tick();

  PlayService& service_;
  ConnectionLimits limits_;
  AdmissionLimits admission_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer tickTimer_;
  asio::steady_timer acceptRetry_;
  asio::steady_timer stopDeadline_;
  std::unordered_map<Connection*, std::shared_ptr<Connection>> connections_;
  // Connections still awaiting their sign-in, by peer address; no zero entries.
  std::unordered_map<std::string, int> unsignedByAddress_;
  asio::ssl::context* tls_ = nullptr;
  std::chrono::steady_clock::duration exitWhenIdle_{0};
  std::chrono::steady_clock::time_point idleSince_ = std::chrono::steady_clock::now();
  std::function<void()> onStop_;
  bool stopping_ = false;
};

}  // namespace selvo::playd
