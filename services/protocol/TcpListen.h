// Opening a listening socket the same way in the service and its tools: reuse the
// address, bind, listen. Header-only, for the targets that build with Asio.
#pragma once

#include <asio/ip/tcp.hpp>

namespace selvo {

inline bool openListener(asio::ip::tcp::acceptor& acceptor, const asio::ip::tcp::endpoint& at,
                         asio::error_code& ec) {
  acceptor.open(at.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(at, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  return !ec;
}

// The port the acceptor listens on; 0 when it has none.
inline unsigned short listeningPort(const asio::ip::tcp::acceptor& acceptor) {
  asio::error_code ec;
  const asio::ip::tcp::endpoint endpoint = acceptor.local_endpoint(ec);
  return ec ? 0 : endpoint.port();
}

}  // namespace selvo
