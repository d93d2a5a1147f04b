#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <memory>
#include <unordered_map>

#include "services/playd/Connection.h"

namespace selvo::playd {

class PlayService;

// Accepts connections on one endpoint and runs the service's clock. stop() is the
// orderly end: no new connections, rooms are told, queued frames are written, and the
// event loop runs dry on its own.
class Server {
 public:
  Server(asio::io_context& io, PlayService& service, ConnectionLimits limits);

  bool listen(const asio::ip::tcp::endpoint& endpoint, asio::error_code& ec);
  unsigned short port() const;
  void stop();

 private:
  void accept();
  void tick();

  asio::io_context& io_;
  PlayService& service_;
  ConnectionLimits limits_;
  asio::ip::tcp::acceptor acceptor_;
  asio::steady_timer tickTimer_;
  asio::steady_timer stopDeadline_;
  std::unordered_map<Connection*, std::shared_ptr<Connection>> connections_;
  bool stopping_ = false;
};

}  // namespace selvo::playd
