#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/steady_timer.hpp>
#include <functional>
#include <memory>
#include <string>

#include "services/playd/ClientLink.h"
#include "services/playd/OutgoingQueue.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/Limits.h"

namespace selvo::playd {

class PlayService;

struct ConnectionLimits {
  std::size_t frameCap = protocol::kDefaultFrameCap;
  std::size_t dropUnreliableAbove = 256 * 1024;
  std::size_t reliableLimit = 4 * 1024 * 1024;
};

// One client's TCP connection: reads frames and hands them to the service, writes the
// frames queued for it in order. A broken frame gets an error event, then the
// connection closes; the service and the other connections go on. Owned by the server
// through a shared pointer that the pending reads and writes share.
class Connection final : public ClientLink, public std::enable_shared_from_this<Connection> {
 public:
  using Finished = std::function<void(Connection&)>;

  // With a TLS context the connection does the server's handshake before it reads frames.
  Connection(asio::ip::tcp::socket socket, asio::ssl::context* tls, PlayService& service,
             ConnectionLimits limits, Finished finished);

  void start();
  void deliver(std::string frame, bool reliable) override;
  void close() override;
  const std::string& peerAddress() const override { return address_; }
  // Drops the socket at once (the server's last resort at shutdown).
  void abort();

 private:
  asio::ip::tcp::socket& socket() { return tls_ ? tls_->next_layer() : plain_; }
  template <typename Buffer, typename Handler>
  void readSome(const Buffer& buffer, Handler&& handler);
  template <typename Buffer, typename Handler>
  void writeAll(const Buffer& buffer, Handler&& handler);
  void readMore();
  void handleFrames();
  // False when the body is not one JSON object.
  bool handleFrame(const std::string& body);
  void protocolError(const char* error);
  void scheduleWrite();
  void writeMore();
  void finishWriting();
  void finish();

  asio::ip::tcp::socket plain_;
  std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> tls_;
  asio::steady_timer lingerTimer_;
  PlayService& service_;
  std::string address_;
  protocol::FrameReader reader_;
  OutgoingQueue outgoing_;
  std::array<char, 8192> readBuffer_{};
  Finished onFinished_;
  bool handshakeDone_ = false;
  bool writing_ = false;
  bool writeScheduled_ = false;
  bool closing_ = false;
  bool halfClosed_ = false;
  bool finished_ = false;
};

}  // namespace selvo::playd
