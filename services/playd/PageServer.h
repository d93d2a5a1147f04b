#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>

#include "services/playd/Pages.h"

namespace selvo::playd {

// A minimal HTTP/1.0 listener on its own loopback port for the pages: GET only, one
// request per connection, a request head of at most 8 KiB read within 10 s.
class PageServer {
 public:
  PageServer(asio::io_context& io, Pages& pages);

  bool listen(const asio::ip::tcp::endpoint& endpoint, asio::error_code& ec);
  unsigned short port() const;
  void stop();

 private:
  void accept();

  Pages& pages_;
  asio::ip::tcp::acceptor acceptor_;
  bool stopping_ = false;
};

}  // namespace selvo::playd
