/*
 * Serves the pages over HTTP. PageServer accepts connections and gives each to a PageRequest,
 * which reads the head, passes the request target to Pages and writes the answer. Everything runs
 * in asio callbacks, and a request stays alive through the shared pointers its pending callbacks
 * hold. Pages is held by reference and must outlive the server and its open requests.
 */
#include "services/playd/PageServer.h"

#include <array>
#include <asio/buffer.hpp>
#include <asio/steady_timer.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <memory>
#include <string>

#include "services/protocol/TcpListen.h"

namespace selvo::playd {

namespace {

constexpr std::size_t kMaxHeadBytes = 8 * 1024;
constexpr std::chrono::seconds kRequestTimeout{10};

std::int64_t wallSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A status not listed gets the 405 text, so a new one needs its own case.
const char* reasonOf(int status) {
  switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    default: return "Method Not Allowed";
  }
}

class PageRequest : public std::enable_shared_from_this<PageRequest> {
 public:
  PageRequest(asio::ip::tcp::socket socket, Pages& pages)
      : socket_(std::move(socket)), timer_(socket_.get_executor()), pages_(pages) {}

  // Must be called on an object already owned by a shared_ptr, or shared_from_this throws. The
  // timer is set once and covers reading and writing together, so a client that sends slowly gains
  // no extra time.
  void start() {
    timer_.expires_after(kRequestTimeout);
    timer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
      // When finish cancels the timer, this handler still runs, but with an error, and does
      // nothing.
      if (!ec) self->finish();
    });
    read();
  }

 private:
  void read() {
    socket_.async_read_some(asio::buffer(buffer_),
                            [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                              if (ec) return self->finish();
                              self->head_.append(self->buffer_.data(), n);
                              // The whole head is searched, not just the new bytes, because the
                              // blank line can be split between two reads.
                              if (self->head_.find("\r\n\r\n") != std::string::npos)
                                return self->respond();
                              if (self->head_.size() > kMaxHeadBytes)
                                return self->reply({400, std::string()});
                              self->read();
                            });
  }

  // Uses the request line alone. "GET /invitations?t=x HTTP/1.0" yields "/invitations?t=x", the
  // text between the two spaces; a line without a second space gets 405.
  void respond() {
    const std::size_t lineEnd = head_.find("\r\n");
    const std::string line = head_.substr(0, lineEnd);
    const std::size_t firstSpace = line.find(' ');
    const std::size_t secondSpace = line.find(' ', firstSpace + 1);
    if (line.compare(0, 4, "GET ") != 0 || secondSpace == std::string::npos)
      return reply({405, std::string()});
    reply(pages_.serve(line.substr(4, secondSpace - 4), wallSeconds()));
  }

  void reply(const PageResponse& page) {
    // Built in a member because async_write reads the buffer until its handler runs. The referrer
    // header matters since page addresses carry the token.
    out_ = "HTTP/1.0 " + std::to_string(page.status) + " " + reasonOf(page.status) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
           std::to_string(page.body.size()) +
           "\r\nCache-Control: no-store\r\nReferrer-Policy: no-referrer\r\n"
           "Content-Security-Policy: default-src 'none'\r\nConnection: close\r\n\r\n" +
           page.body;
    asio::async_write(socket_, asio::buffer(out_),
                      [self = shared_from_this()](const asio::error_code&, std::size_t) {
                        asio::error_code ignored;
                        self->socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
                        self->finish();
                      });
  }

  // May run twice, as when the timeout closes the socket and the aborted read then reports its
  // error; the second call has no effect.
  void finish() {
    asio::error_code ignored;
    timer_.cancel();
    socket_.close(ignored);
  }

  asio::ip::tcp::socket socket_;
  asio::steady_timer timer_;
  Pages& pages_;
  std::array<char, 2048> buffer_{};
  std::string head_;
  std::string out_;
};

}  // namespace

PageServer::PageServer(asio::io_context& io, Pages& pages) : pages_(pages), acceptor_(io) {}

bool PageServer::listen(const asio::ip::tcp::endpoint& endpoint, asio::error_code& ec) {
  if (!openListener(acceptor_, endpoint, ec)) return false;
  accept();
  return true;
}

unsigned short PageServer::port() const { return listeningPort(acceptor_); }

void PageServer::accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    // Closing the acceptor also completes the pending accept, so the flag is tested before
    // accepting again. That callback uses this object, which must therefore still exist after stop
    // until it has run.
    if (stopping_) return;
    if (!ec) std::make_shared<PageRequest>(std::move(socket), pages_)->start();
    accept();
  });
}

void PageServer::stop() {
  stopping_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
}

}  // namespace selvo::playd
