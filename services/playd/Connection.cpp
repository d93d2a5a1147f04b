#include "services/playd/Connection.h"

#include <asio/buffer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <chrono>
#include <optional>

#include "services/playd/PlayService.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"
#include "services/protocol/SendRequest.h"

namespace selvo::playd {

namespace {
// After a close, how long the peer gets to read what was sent before the socket goes.
constexpr std::chrono::seconds kLinger{2};
// A client that opens a TLS connection and never finishes its handshake is dropped.
constexpr std::chrono::seconds kHandshakeTimeout{10};
}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, asio::ssl::context* tls, PlayService& service,
                       ConnectionLimits limits, Finished finished)
    : plain_(socket.get_executor()),
      tls_(tls ? std::make_unique<asio::ssl::stream<asio::ip::tcp::socket>>(std::move(socket), *tls)
               : nullptr),
      lingerTimer_(plain_.get_executor()),
      signInTimer_(plain_.get_executor()),
      service_(service),
      reader_(limits.frameCap, protocol::FrameBodies::Text),
      outgoing_(limits.dropUnreliableAbove, limits.reliableLimit),
      onFinished_(std::move(finished)),
      signInDeadline_(limits.signInDeadline) {
  if (!tls_) plain_ = std::move(socket);
  asio::error_code ec;
  const auto endpoint = this->socket().remote_endpoint(ec);
  address_ = ec ? std::string("unknown") : endpoint.address().to_string();
  this->socket().set_option(asio::ip::tcp::no_delay(true), ec);
}

template <typename Buffer, typename Handler>
void Connection::readSome(const Buffer& buffer, Handler&& handler) {
  if (tls_)
    tls_->async_read_some(buffer, std::forward<Handler>(handler));
  else
    plain_.async_read_some(buffer, std::forward<Handler>(handler));
}

template <typename Buffer, typename Handler>
void Connection::writeAll(const Buffer& buffer, Handler&& handler) {
  if (tls_)
    asio::async_write(*tls_, buffer, std::forward<Handler>(handler));
  else
    asio::async_write(plain_, buffer, std::forward<Handler>(handler));
}

void Connection::start() {
  startSignInDeadline();
  if (!tls_) return readMore();
  lingerTimer_.expires_after(kHandshakeTimeout);
  lingerTimer_.async_wait([self = shared_from_this()](const asio::error_code& timerError) {
    if (!timerError && !self->handshakeDone_) self->finish();
  });
  tls_->async_handshake(asio::ssl::stream_base::server,
                        [self = shared_from_this()](const asio::error_code& ec) {
                          if (ec) return self->finish();
                          self->handshakeDone_ = true;
                          self->lingerTimer_.cancel();
                          self->readMore();
                          self->writeMore();
                        });
}

void Connection::refuse(const char* error) {
  awaitingSignIn_ = false;
  protocolError(error);
  // Under TLS the error would need a handshake first: the socket goes at once instead.
  if (tls_) return finish();
  // Reads only drain now, so the client's end of the stream is seen.
  readMore();
}

// The deadline covers a TLS handshake too: a client gets one allowance to become useful.
void Connection::startSignInDeadline() {
  signInTimer_.expires_after(signInDeadline_);
  signInTimer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (ec || self->closing_ || self->finished_) return;
    self->checkSignedIn();
    if (self->awaitingSignIn_) self->protocolError(protocol::err::kSignInTimeout);
  });
}

void Connection::checkSignedIn() {
  if (!awaitingSignIn_ || !service_.hasSession(*this)) return;
  awaitingSignIn_ = false;
  signInTimer_.cancel();
  if (onSignedIn_) onSignedIn_(*this);
}

// One read is always pending; once closing, what arrives is only drained, so the end of
// the peer's stream is seen.
void Connection::readMore() {
  readSome(asio::buffer(readBuffer_),
           [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
             if (ec) return self->finish();
             if (!self->closing_) {
               self->reader_.feed(self->readBuffer_.data(), n);
               self->handleFrames();
             }
             if (self->finished_) return;
             // Held frames stay in the socket, so a client cannot pile them up here.
             if (self->held_)
               self->readPaused_ = true;
             else
               self->readMore();
           });
}

void Connection::handleFrames() {
  while (!held_) {
    protocol::FrameResult result = reader_.next();
    switch (result.status) {
      case protocol::FrameStatus::Frame:
        if (!handleFrame(result.text)) return protocolError(protocol::err::kNotJsonObject);
        if (closing_) return;
        break;
      case protocol::FrameStatus::NeedMore: return;
      case protocol::FrameStatus::Oversized: return protocolError(protocol::err::kOversized);
      case protocol::FrameStatus::NotJsonObject:
        return protocolError(protocol::err::kNotJsonObject);
    }
  }
}

// Room messages of the usual shape go the short way; everything else is parsed in full.
bool Connection::handleFrame(const std::string& body) {
  const PlayService::Clock::time_point now = PlayService::Clock::now();
  if (const std::optional<protocol::SendRequest> send = protocol::readSendRequest(body)) {
    service_.relay(*this, *send, now);
    return true;
  }
  Json::Value request;
  if (!protocol::parseJsonObject(body, request)) return false;
  service_.handle(*this, request, now);
  checkSignedIn();
  holdIfSigningIn();
  return true;
}

void Connection::holdIfSigningIn() {
  held_ = service_.holdUntilAnswered(*this, [weak = weak_from_this()] {
    if (const std::shared_ptr<Connection> self = weak.lock()) self->release();
  });
}

void Connection::release() {
  held_ = false;
  if (closing_ || finished_) return;
  checkSignedIn();
  handleFrames();
  if (readPaused_ && !held_ && !finished_) {
    readPaused_ = false;
    readMore();
  }
}

void Connection::protocolError(const char* error) {
  Json::Value event = protocol::makeEvent(protocol::ev::kError, 0);
  event["error"] = error;
  deliver(protocol::encodeFrame(event), true);
  close();
}

void Connection::deliver(std::string frame, bool reliable) {
  if (finished_ || halfClosed_) return;
  if (outgoing_.push(frame, reliable) == OutgoingQueue::Push::Overflow) {
    // The reliable stream can no longer be kept whole; the client must resume afresh.
    // Deferred, since the service may be in the middle of a call that delivers more.
    closing_ = true;
    asio::post(lingerTimer_.get_executor(), [self = shared_from_this()] { self->finish(); });
    return;
  }
  scheduleWrite();
}

// The write waits until the handlers that are running have had their turn, so that every
// frame they queue for this client leaves in one write, not one write each.
void Connection::scheduleWrite() {
  if (writing_ || writeScheduled_) return;
  writeScheduled_ = true;
  asio::post(lingerTimer_.get_executor(), [self = shared_from_this()] {
    self->writeScheduled_ = false;
    self->writeMore();
  });
}

void Connection::writeMore() {
  if (writing_ || finished_ || (tls_ && !handshakeDone_)) return;
  if (!outgoing_.hasWaiting()) {
    if (closing_) finishWriting();
    return;
  }
  writing_ = true;
  writeAll(asio::buffer(outgoing_.takeWaiting()),
           [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
             self->writing_ = false;
             if (ec) return self->finish();
             self->outgoing_.written();
             self->writeMore();
           });
}

void Connection::close() {
  if (closing_ || finished_) return;
  closing_ = true;
  // The session is released now, so a resume elsewhere does not race the last writes.
  service_.linkGone(*this, PlayService::Clock::now());
  // Reads only drain from here on, so the peer's end of the stream is seen.
  held_ = false;
  if (readPaused_ && !finished_) {
    readPaused_ = false;
    readMore();
  }
  writeMore();
}

// Everything is written: say so with a half-close and give the peer the linger time to
// read it and hang up, so unread bytes do not reset the line and lose the last frames.
void Connection::finishWriting() {
  if (halfClosed_) return;
  halfClosed_ = true;
  asio::error_code ec;
  // Under TLS too the TCP half-close is the end-of-stream mark: every frame is already
  // sent and authenticated, and the client only needs to see that nothing more follows.
  socket().shutdown(asio::ip::tcp::socket::shutdown_send, ec);
  lingerTimer_.expires_after(kLinger);
  lingerTimer_.async_wait([self = shared_from_this()](const asio::error_code& timerError) {
    if (!timerError) self->finish();
  });
}

void Connection::abort() { finish(); }

void Connection::finish() {
  if (finished_) return;
  finished_ = true;
  asio::error_code ec;
  lingerTimer_.cancel();
  signInTimer_.cancel();
  socket().close(ec);
  service_.linkGone(*this, PlayService::Clock::now());
  if (onFinished_) onFinished_(*this);
}

}  // namespace selvo::playd
