#pragma once

#include <array>
#include <asio/ip/tcp.hpp>
#include <asio/ssl/context.hpp>
#include <asio/ssl/stream.hpp>
#include <asio/steady_timer.hpp>
#include <chrono>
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
  // A connection with no session by then is closed: idle sockets are not free.
  std::chrono::milliseconds signInDeadline{10000};
};

// One client's TCP connection: reads frames and hands them to the service, writes the
// frames queued for it in order. A broken frame gets an error event, then the
// connection closes; the service and the other connections go on. Owned by the server
// through a shared pointer that the pending reads and writes share.
class Connection final : public ClientLink, public std::enable_shared_from_this<Connection> {
 public:
  using Finished = std::function<void(Connection&)>;
  using SignedIn = std::function<void(Connection&)>;

  // With a TLS context the connection does the server's handshake before it reads frames.
  Connection(asio::ip::tcp::socket socket, asio::ssl::context* tls, PlayService& service,
             ConnectionLimits limits, Finished finished);

  void start();
  // Told once, when the connection first has a session.
  void onSignedIn(SignedIn signedIn) { onSignedIn_ = std::move(signedIn); }
  // Sends the error event and closes, reading nothing the client sends.
  void refuse(const char* error);
  // Neither signed in nor refused: what the server counts per address.
  bool awaitingSignIn() const { return awaitingSignIn_; }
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
  // Stops handling frames while the service checks this connection's sign-in.
  void holdIfSigningIn();
  // The sign-in is answered: the frames that waited are handled, then reading goes on.
  void release();
  void protocolError(const char* error);
  void startSignInDeadline();
  void checkSignedIn();
  void scheduleWrite();
  void writeMore();
  void finishWriting();
  void finish();

  asio::ip::tcp::socket plain_;
  std::unique_ptr<asio::ssl::stream<asio::ip::tcp::socket>> tls_;
  asio::steady_timer lingerTimer_;
  asio::steady_timer signInTimer_;
  PlayService& service_;
  std::string address_;
  protocol::FrameReader reader_;
  OutgoingQueue outgoing_;
  std::array<char, 8192> readBuffer_{};
  Finished onFinished_;
  SignedIn onSignedIn_;
  std::chrono::milliseconds signInDeadline_;
  bool awaitingSignIn_ = true;
  bool held_ = false;        // frames wait for a sign-in's answer
  bool readPaused_ = false;  // no read is pending while frames are held
  bool handshakeDone_ = false;
  bool writing_ = false;
  bool writeScheduled_ = false;
  bool closing_ = false;
  bool halfClosed_ = false;
  bool finished_ = false;
};

}  // namespace selvo::playd
