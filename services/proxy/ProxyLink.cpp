/*
 * Relays bytes between a client and the service, with a separate chain of read, accept, release
 * and write for each direction. accept gives frames a due time, release moves the due ones from
 * waiting to outgoing, and write sends them a batch at a time. The asynchronous handlers hold a
 * shared pointer to the link, so it lives until the last of them has run, and closed_ stops
 * further work after closeBoth.
 */
#include "services/proxy/ProxyLink.h"

#include <asio/buffer.hpp>
#include <asio/write.hpp>

#include "services/protocol/Limits.h"
#include "services/proxy/FrameKind.h"

namespace selvo::proxy {

ProxyLink::Direction::Direction(asio::ip::tcp::socket& source, asio::ip::tcp::socket& sink,
                                const DirectionFaults& faults, std::uint64_t seed, bool isUp)
    : from(source),
      to(sink),
      line(faults, seed),
      splitter(protocol::kDefaultFrameCap),
      up(isUp),
      timer(source.get_executor()) {}

// The directions keep references to both sockets and take their executors, so the sockets must
// stay declared before them. The XOR with a nonzero constant gives the two directions different
// seeds, so they do not share one sequence of draws.
ProxyLink::ProxyLink(asio::ip::tcp::socket client, const ProxyOptions& options, std::uint64_t seed)
    : client_(std::move(client)),
      service_(client_.get_executor()),
      options_(options),
      up_(client_, service_, options.up, seed, true),
      down_(service_, client_, options.down, seed ^ 0x9e3779b97f4a7c15ULL, false),
      cutTimer_(client_.get_executor()) {}

// The link must already be owned by a shared_ptr, because shared_from_this throws otherwise. Cut
// and stall times count from here, so connecting to the service uses up part of them.
void ProxyLink::start(const asio::ip::tcp::endpoint& service) {
  started_ = Clock::now();
  service_.async_connect(service, [self = shared_from_this()](const asio::error_code& ec) {
    if (ec) return self->closeBoth();
    asio::error_code ignored;
    self->client_.set_option(asio::ip::tcp::no_delay(true), ignored);
    self->service_.set_option(asio::ip::tcp::no_delay(true), ignored);
    self->read(self->up_);
    self->read(self->down_);
  });
  if (options_.cutAfter.count() < 0) return;
  cutTimer_.expires_at(started_ + options_.cutAfter);
  cutTimer_.async_wait([self = shared_from_this()](const asio::error_code& ec) {
    if (!ec) self->closeBoth();
  });
}

void ProxyLink::read(Direction& direction) {
  direction.from.async_read_some(
      asio::buffer(direction.buffer),
      [self = shared_from_this(), &direction](const asio::error_code& ec, std::size_t n) {
        // closeBoth makes a pending read finish with an error; this return keeps that from being
        // taken for the peer's end of stream.
        if (self->closed_) return;
        if (ec) {
          direction.ended = true;
          return self->endIfDrained(direction);
        }
        self->accept(direction, n);
        self->read(direction);
      });
}

void ProxyLink::accept(Direction& direction, std::size_t n) {
  const Clock::time_point now = Clock::now();
  // After a break the bytes have no frame borders, so they get no delay or loss of their own. They
  // still queue behind earlier frames, as release stops at the first entry that is not yet due.
  if (direction.splitter.broken()) {
    direction.waiting.emplace_back(now, std::string(direction.buffer.data(), n));
    return release(direction);
  }
  direction.splitter.feed(direction.buffer.data(), n);
  std::string frame;
  while (direction.splitter.next(frame)) {
    const std::string body = frameBody(frame);
    const bool unreliable = direction.up ? isUnreliableUp(body) : isUnreliableDown(body);
    if (const auto due = direction.line.schedule(now, unreliable))
      direction.waiting.emplace_back(*due, std::move(frame));
  }
  // The feed that breaks the stream leaves the bad header and what follows in the splitter; they
  // are handed on here once, after the whole frames before them.
  if (direction.splitter.broken())
    direction.waiting.emplace_back(now, direction.splitter.takeRest());
  release(direction);
}

// Frames whose time has come go out; during a stall nothing does until it ends.
void ProxyLink::release(Direction& direction) {
  if (closed_) return;
  const Clock::time_point now = Clock::now();
  Clock::time_point wakeAt = now;
  if (options_.stallAt.count() >= 0) {
    const Clock::time_point stallStart = started_ + options_.stallAt;
    const Clock::time_point stallEnd = stallStart + options_.stallFor;
    // With stallAt 1000 and stallFor 500, a call at 1200 ms sleeps until 1500 and one at 1500
    // releases normally.
    if (now >= stallStart && now < stallEnd) wakeAt = stallEnd;
  }
  if (wakeAt == now) {
    while (!direction.waiting.empty() && direction.waiting.front().first <= now) {
      direction.outgoing += direction.waiting.front().second;
      direction.waiting.pop_front();
    }
    write(direction);
    if (direction.waiting.empty()) return endIfDrained(direction);
    wakeAt = direction.waiting.front().first;
  }
  // Setting a new expiry cancels the wait set earlier, whose handler then gets an error and does
  // nothing, so calls from accept do not pile up active waits.
  direction.timer.expires_at(wakeAt);
  direction.timer.async_wait([self = shared_from_this(), &direction](const asio::error_code& ec) {
    if (!ec) self->release(direction);
  });
}

void ProxyLink::write(Direction& direction) {
  // Only one write per direction may run, since overlapping async_write calls on a socket could
  // mix their bytes. Data released meanwhile gathers in outgoing, because the buffer in writing
  // must stay unchanged until the handler runs.
  if (closed_ || direction.writeInFlight || direction.outgoing.empty()) return;
  direction.writing.swap(direction.outgoing);
  direction.writeInFlight = true;
  asio::async_write(
      direction.to, asio::buffer(direction.writing),
      [self = shared_from_this(), &direction](const asio::error_code& ec, std::size_t) {
        direction.writeInFlight = false;
        direction.writing.clear();
        if (ec) return self->closeBoth();
        self->write(direction);
        self->endIfDrained(direction);
      });
}

// A side that ended its stream gets the other's end too, once what it sent is delivered.
void ProxyLink::endIfDrained(Direction& direction) {
  if (direction.ended && direction.waiting.empty() && direction.outgoing.empty() &&
      !direction.writeInFlight)
    closeBoth();
}

void ProxyLink::closeBoth() {
  if (closed_) return;
  closed_ = true;
  asio::error_code ignored;
  client_.close(ignored);
  service_.close(ignored);
  up_.timer.cancel();
  down_.timer.cancel();
  cutTimer_.cancel();
}

}  // namespace selvo::proxy
