/*
 * Sends and receives protocol frames over one TCP connection, on a thread that runs an io_context.
 * The public calls encode the frame and post the work to that thread, so the connection's state
 * needs no lock. A frame queued on a closed link starts a round over the known nodes; once one
 * answers, a read loop and a write chain run side by side until an error or a close. Connecting
 * and dropping both raise m_epoch, and the socket handlers compare it with the value they
 * captured, so a late result from an earlier connection changes nothing.
 */
#include "apps/playclient/TcpServiceLink.h"

#include <algorithm>
#include <asio.hpp>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Limits.h"

namespace selvo::playclient {

namespace {
// Applies to each node separately and covers all the addresses its name resolves to.
constexpr auto kConnectTimeout = std::chrono::seconds(2);
constexpr auto kRetryPause = std::chrono::milliseconds(200);
// The longest a closing link waits for its last requests to reach the service.
constexpr auto kFinishTimeout = std::chrono::seconds(2);
}  // namespace

using asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Everything below runs on the io_context's thread, except the constructor, the
// destructor and the posts of send and close.
class TcpServiceLink::Worker {
 public:
  explicit Worker(TcpLinkOptions options)
      : m_options(std::move(options)),
        m_targets(m_options.address.endpoints()),
        m_work(asio::make_work_guard(m_context)),
        m_socket(m_context),
        m_timer(m_context),
        m_reader(protocol::kDefaultFrameCap) {
    // Started in the body, when every member the handlers use is constructed; m_work keeps run()
    // from returning while nothing is pending.
    m_thread = std::thread([this] { m_context.run(); });
  }

  // The join returns when run() has no work left, so with an open connection the destructor can
  // block for as long as kFinishTimeout.
  ~Worker() {
    asio::post(m_context, [this] { finish(); });
    m_thread.join();
  }

  // Written directly on the caller's thread, not posted, so it must come before the first send,
  // whose post then makes the pointer visible to the worker.
  void setListener(Listener* listener) { m_listener = listener; }

  void send(std::string frame) {
    asio::post(m_context, [this, frame = std::move(frame)]() mutable { queue(std::move(frame)); });
  }

  void sendLater(std::string frame, int delayMilliseconds) {
    asio::post(m_context, [this, frame = std::move(frame), delayMilliseconds]() mutable {
      if (m_finishing) return;
      auto timer = std::make_shared<asio::steady_timer>(m_context);
      timer->expires_after(std::chrono::milliseconds(delayMilliseconds));
      m_later.push_back(timer);
      // The handler holds the timer too, so the timer outlives its removal from m_later.
      timer->async_wait(
          [this, timer, frame = std::move(frame)](const asio::error_code& ec) mutable {
            m_later.erase(std::remove(m_later.begin(), m_later.end(), timer), m_later.end());
            if (!ec && !m_finishing) queue(std::move(frame));
          });
    });
  }

  void close() {
    asio::post(m_context, [this] {
      cancelLater();
      drop();
    });
  }

  // Frames already queued are dropped, but delayed ones stay and go out over the next connection.
  // An address that does not parse still drops the connection and leaves the order of nodes as it
  // was.
  void moveTo(const std::string& address) {
    asio::post(m_context, [this, address] {
      drop();
      ServiceEndpoint endpoint;
      if (parseServiceEndpoint(address, endpoint)) prefer(endpoint);
    });
  }

 private:
  enum class State { Closed, Connecting, Open };

  // Writes what is still queued, half-closes and waits for the service to close: closing
  // with unread replies would reset the connection and could lose the last requests (a
  // cloud save) on the way. Nothing is reported to the listener any more.
  void finish() {
    m_finishing = true;
    m_listener = nullptr;
    // Without an open connection the queued frames are given up rather than waited for.
    if (m_state != State::Open) {
      end();
      return;
    }
    m_timer.cancel();
    m_timer.expires_after(kFinishTimeout);
    m_timer.async_wait([this](const asio::error_code& waited) {
      if (!waited) end();
    });
    // If a write is under way, its handler half-closes once the queue is empty.
    if (!m_writing && m_queue.empty()) halfClose();
  }

  // Ends only the sending side; reading goes on until the service closes, which the read handler
  // sees as an error and passes through lost() to end().
  void halfClose() {
    asio::error_code ignored;
    m_socket.shutdown(tcp::socket::shutdown_send, ignored);
  }

  // Cancels what is pending and releases the work guard, which lets run() return and the
  // destructor's join finish.
  void end() {
    cancelLater();
    drop();
    m_work.reset();
  }

  void queue(std::string frame) {
    m_queue.push_back(std::move(frame));
    if (m_state == State::Closed) {
      // A deadline of now means no retries, unless connectFailed() starts a service and moves it.
      // While Connecting, a frame is only queued; the write after connecting sends it.
      m_retryUntil = Clock::now();
      m_triedStart = false;
      connect();
    } else if (m_state == State::Open) {
      write();
    }
  }

  void cancelLater() {
    // Cancelling only schedules the handlers, so m_later does not change during this loop.
    for (const auto& timer : m_later) timer->cancel();
  }

  // Puts the endpoint first in the order of trying, ahead of the others.
  void prefer(const ServiceEndpoint& endpoint) {
    // With nodes A, B, C, preferring C gives C, A, B; an endpoint not yet listed is added in
    // front.
    std::vector<ServiceEndpoint> order = {endpoint};
    for (const ServiceEndpoint& other : m_targets)
      if (other.host != endpoint.host || other.port != endpoint.port) order.push_back(other);
    // The endpoint may refer to an element of m_targets, so it must not be read after this
    // assignment.
    m_targets = std::move(order);
    m_next = 0;
  }

  void connect() {
    m_state = State::Connecting;
    const unsigned epoch = ++m_epoch;
    asio::error_code error;
    tcp::resolver resolver(m_context);
    const ServiceEndpoint target = m_targets[m_next];
    // Resolving blocks this thread, not the callers; their posts wait until it returns.
    const auto endpoints = resolver.resolve(target.host, std::to_string(target.port), error);
    if (error) {
      connectFailed(epoch);
      return;
    }
    m_timer.expires_after(kConnectTimeout);
    m_timer.async_wait([this, epoch](const asio::error_code& waited) {
      // Closing the socket makes the pending connect complete with an error, so a timeout takes
      // the same path through connectFailed() as a refusal.
      if (!waited && epoch == m_epoch && m_state == State::Connecting) m_socket.close();
    });
    asio::async_connect(m_socket, endpoints,
                        [this, epoch](const asio::error_code& connected, const tcp::endpoint&) {
                          if (epoch != m_epoch) return;
                          m_timer.cancel();
                          if (connected) {
                            connectFailed(epoch);
                            return;
                          }
                          asio::error_code ignored;
                          m_socket.set_option(tcp::no_delay(true), ignored);
                          m_state = State::Open;
                          prefer(m_targets[m_next]);
                          read(epoch);
                          write();
                        });
  }

  // Tries the remaining nodes first, then starts the service at most once per connecting attempt,
  // then repeats whole rounds until the deadline, and only then reports the loss.
  void connectFailed(unsigned epoch) {
    asio::error_code ignored;
    m_socket.close(ignored);
    if (m_next + 1 < m_targets.size()) {
      ++m_next;
      connect();
      return;
    }
    m_next = 0;
    if (!m_triedStart && m_options.startService) {
      m_triedStart = true;
      if (m_options.startService())
        m_retryUntil = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(m_options.retrySeconds));
    }
    // Checked only between rounds, so the last one may overrun. With retrySeconds 5 and two nodes
    // timing out after 2 s each, rounds run from about 0.2 to 4.2 s and 4.4 to 8.4 s before
    // lost().
    if (Clock::now() < m_retryUntil) {
      m_timer.expires_after(kRetryPause);
      m_timer.async_wait([this, epoch](const asio::error_code& waited) {
        if (!waited && epoch == m_epoch) connect();
      });
      return;
    }
    lost();
  }

  void read(unsigned epoch) {
    m_socket.async_read_some(asio::buffer(m_buffer),
                             [this, epoch](const asio::error_code& error, std::size_t size) {
                               if (epoch != m_epoch) return;
                               if (error) {
                                 lost();
                                 return;
                               }
                               m_reader.feed(m_buffer, size);
                               // One read may bring part of a frame or several, so frames are
                               // taken until the reader needs more bytes.
                               for (;;) {
                                 protocol::FrameResult result = m_reader.next();
                                 if (result.status == protocol::FrameStatus::NeedMore) break;
                                 if (result.status != protocol::FrameStatus::Frame) {
                                   lost();
                                   return;
                                 }
                                 // The listener is null once finish() has run; replies are then
                                 // read and discarded.
                                 if (m_listener) m_listener->onFrame(result.value);
                                 if (epoch != m_epoch) return;
                               }
                               read(epoch);
                             });
  }

  // Keeps one write in flight, so frames do not interleave. The front string stays in the queue
  // until its write completes because the buffer points into it; appending to a deque does not
  // move it.
  void write() {
    if (m_writing || m_queue.empty() || m_state != State::Open) return;
    m_writing = true;
    const unsigned epoch = m_epoch;
    asio::async_write(m_socket, asio::buffer(m_queue.front()),
                      [this, epoch](const asio::error_code& error, std::size_t) {
                        if (epoch != m_epoch) return;
                        m_writing = false;
                        if (error) {
                          lost();
                          return;
                        }
                        m_queue.pop_front();
                        write();
                        // If write() started nothing, the last frame is out and the sending side
                        // can end.
                        if (m_finishing && !m_writing) halfClose();
                      });
  }

  // Ends the connection quietly; handlers of the old one see a newer epoch and stop.
  void drop() {
    ++m_epoch;
    asio::error_code ignored;
    m_timer.cancel();
    m_socket.close(ignored);
    m_state = State::Closed;
    // The old write handler returns at its epoch check without clearing this flag, so it is
    // cleared here, or the next connection would never write.
    m_writing = false;
    m_queue.clear();
    // A new reader forgets any half-received frame, which would otherwise run into the next
    // connection's bytes.
    m_reader = protocol::FrameReader(protocol::kDefaultFrameCap);
  }

  void lost() {
    if (m_finishing) {
      end();
      return;
    }
    // The state is Closed before the listener hears of it, so a send made in response connects
    // anew.
    drop();
    if (m_listener) m_listener->onLinkDown();
  }

  TcpLinkOptions m_options;
  // In order of trying and never empty, since endpoints() begins with the address's own host and
  // port.
  std::vector<ServiceEndpoint> m_targets;
  std::size_t m_next = 0;
  asio::io_context m_context;
  asio::executor_work_guard<asio::io_context::executor_type> m_work;
  tcp::socket m_socket;
  asio::steady_timer m_timer;
  protocol::FrameReader m_reader;
  char m_buffer[16 * 1024];
  std::deque<std::string> m_queue;
  // Frames waiting for their delay.
  std::vector<std::shared_ptr<asio::steady_timer>> m_later;
  State m_state = State::Closed;
  bool m_writing = false;
  bool m_triedStart = false;
  bool m_finishing = false;
  Clock::time_point m_retryUntil;
  unsigned m_epoch = 0;
  Listener* m_listener = nullptr;
  std::thread m_thread;
};

TcpServiceLink::TcpServiceLink(TcpLinkOptions options)
    : m_worker(std::make_unique<Worker>(std::move(options))) {}

// Defined here because unique_ptr needs the complete Worker to delete it.
TcpServiceLink::~TcpServiceLink() = default;

void TcpServiceLink::setListener(Listener* listener) { m_worker->setListener(listener); }

// Encoding happens on the caller's thread, so the worker holds its own string and never touches
// the caller's JSON value.
void TcpServiceLink::send(const Json::Value& frame) {
  m_worker->send(protocol::encodeFrame(frame));
}

void TcpServiceLink::sendLater(const Json::Value& frame, int delayMilliseconds) {
  m_worker->sendLater(protocol::encodeFrame(frame), delayMilliseconds);
}

void TcpServiceLink::close() { m_worker->close(); }

void TcpServiceLink::moveTo(const std::string& address) { m_worker->moveTo(address); }

}  // namespace selvo::playclient
