#include "services/playd/Connection.h"

#include <asio/buffer.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <chrono>

#include "services/playd/PlayService.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace {
// After a close, how long the peer gets to read what was sent before the socket goes.
constexpr std::chrono::seconds kLinger{2};
}  // namespace

Connection::Connection(asio::ip::tcp::socket socket, PlayService& service, ConnectionLimits limits,
                       Finished finished)
    : socket_(std::move(socket)),
      lingerTimer_(socket_.get_executor()),
      service_(service),
      reader_(limits.frameCap),
      outgoing_(limits.dropUnreliableAbove, limits.reliableLimit),
      onFinished_(std::move(finished)) {
  asio::error_code ec;
  const auto endpoint = socket_.remote_endpoint(ec);
  address_ = ec ? std::string("unknown") : endpoint.address().to_string();
  socket_.set_option(asio::ip::tcp::no_delay(true), ec);
}

void Connection::start() { readMore(); }

// One read is always pending; once closing, what arrives is only drained, so the end of
// the peer's stream is seen.
void Connection::readMore() {
  socket_.async_read_some(asio::buffer(readBuffer_),
                          [self = shared_from_this()](const asio::error_code& ec, std::size_t n) {
                            if (ec) return self->finish();
                            if (!self->closing_) {
                              self->reader_.feed(self->readBuffer_.data(), n);
                              self->handleFrames();
                            }
                            if (!self->finished_) self->readMore();
                          });
}

void Connection::handleFrames() {
  for (;;) {
    protocol::FrameResult result = reader_.next();
    switch (result.status) {
      case protocol::FrameStatus::Frame:
        service_.handle(*this, result.value, PlayService::Clock::now());
        if (closing_) return;
        break;
      case protocol::FrameStatus::NeedMore: return;
      case protocol::FrameStatus::Oversized: return protocolError(protocol::err::kOversized);
      case protocol::FrameStatus::NotJsonObject:
        return protocolError(protocol::err::kNotJsonObject);
    }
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
  if (outgoing_.push(std::move(frame), reliable) == OutgoingQueue::Push::Overflow) {
    // The reliable stream can no longer be kept whole; the client must resume afresh.
    // Deferred, since the service may be in the middle of a call that delivers more.
    closing_ = true;
    asio::post(socket_.get_executor(), [self = shared_from_this()] { self->finish(); });
    return;
  }
  writeMore();
}

void Connection::writeMore() {
  if (writing_ || finished_) return;
  if (outgoing_.empty()) {
    if (closing_) finishWriting();
    return;
  }
  writing_ = true;
  asio::async_write(socket_, asio::buffer(outgoing_.front()),
                    [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                      self->writing_ = false;
                      if (ec) return self->finish();
                      self->outgoing_.pop();
                      self->writeMore();
                    });
}

void Connection::close() {
  if (closing_ || finished_) return;
  closing_ = true;
  // The session is released now, so a resume elsewhere does not race the last writes.
  service_.linkGone(*this, PlayService::Clock::now());
  writeMore();
}

// Everything is written: say so with a half-close and give the peer the linger time to
// read it and hang up, so unread bytes do not reset the line and lose the last frames.
void Connection::finishWriting() {
  if (halfClosed_) return;
  halfClosed_ = true;
  asio::error_code ec;
  socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ec);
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
  socket_.close(ec);
  service_.linkGone(*this, PlayService::Clock::now());
  if (onFinished_) onFinished_(*this);
}

}  // namespace selvo::playd
