/*
 * Accepts connections, admits them within a total and a per-address limit, and drives the
 * service's clock. listen() starts two chains that re-arm themselves, accepting and ticking, and
 * stopping_ ends both. connections_ owns each connection until its done callback reaches
 * finished(). Handlers capture the bare this pointer, so the server must outlive whatever it has
 * queued on the io_context.
 */
#include "services/playd/Server.h"

#include <chrono>
#include <vector>

#include "services/playd/Log.h"
#include "services/playd/PlayService.h"
#include "services/protocol/Messages.h"
#include "services/protocol/TcpListen.h"

namespace selvo::playd {

namespace {
// Resume windows and match tickets are seconds long; a quarter second is precise enough.
constexpr std::chrono::milliseconds kTickInterval{250};
// How long a stop waits for slow clients to take their last frames.
constexpr std::chrono::seconds kStopDeadline{3};
constexpr std::chrono::milliseconds kAcceptRetry{100};
}  // namespace

Server::Server(asio::io_context& io, PlayService& service, ConnectionLimits limits,
               AdmissionLimits admission)
    : service_(service),
      limits_(limits),
      admission_(admission),
      acceptor_(io),
      tickTimer_(io),
      acceptRetry_(io),
      stopDeadline_(io) {}

bool Server::listen(const asio::ip::tcp::endpoint& endpoint, asio::error_code& ec) {
  if (!openListener(acceptor_, endpoint, ec)) return false;
  accept();
  tick();
  return true;
}

unsigned short Server::port() const { return listeningPort(acceptor_); }

void Server::accept() {
  acceptor_.async_accept([this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
    if (stopping_) return;
    if (!ec) {
      admit(std::move(socket));
    } else if (ec != asio::error::connection_aborted) {
      // Out of descriptors, most likely: accepting again at once would only spin.
      acceptRetry_.expires_after(kAcceptRetry);
      acceptRetry_.async_wait([this](const asio::error_code& timerError) {
        if (!timerError && !stopping_) accept();
      });
      return;
    }
    // Also reached after connection_aborted: that peer left before it was accepted, so the next
    // accept needn't wait.
    accept();
  });
}

void Server::admit(asio::ip::tcp::socket socket) {
  // Over the total, the socket is closed without a word; with a total of 100, that is the 101st.
  if (connections_.size() >= admission_.total) {
    asio::error_code ec;
    socket.close(ec);
    return;
  }
  auto connection = std::make_shared<Connection>(std::move(socket), tls_, service_, limits_,
                                                 [this](Connection& done) { finished(done); });
  // Stored before refuse() or start(), so finished() finds the entry however early the connection
  // ends.
  connections_[connection.get()] = connection;
  int& waiting = unsignedByAddress_[connection->peerAddress()];
  if (waiting >= admission_.unsignedPerAddress) {
    connection->refuse(protocol::err::kTooManyConnections);
    return;
  }
  // Counted and given its callback before start(), so a sign-in can't give back a place not yet
  // taken.
  ++waiting;
  connection->onSignedIn([this](Connection& ready) { signedIn(ready); });
  connection->start();
}

void Server::signedIn(Connection& connection) {
  const auto found = unsignedByAddress_.find(connection.peerAddress());
  // Going from 2 to 1 keeps the entry, from 1 to 0 removes it, so addresses with nobody waiting
  // don't pile up.
  if (found != unsignedByAddress_.end() && --found->second <= 0) unsignedByAddress_.erase(found);
}

void Server::finished(Connection& connection) {
  // A connection that ends before signing in gives its place back here.
  if (connection.awaitingSignIn()) signedIn(connection);
  connections_.erase(&connection);
  if (stopping_ && connections_.empty()) stopDeadline_.cancel();
}

void Server::tick() {
  // Armed again only after the handler's work, so a slow tick delays the next one instead of
  // stacking up.
  tickTimer_.expires_after(kTickInterval);
  tickTimer_.async_wait([this](const asio::error_code& ec) {
    if (ec || stopping_) return;
    const PlayService::Clock::time_point now = PlayService::Clock::now();
    service_.tick(now);
    // Any open connection counts as activity, signed in or not. A zero exitWhenIdle_ turns the
    // idle stop off.
    if (!connections_.empty()) idleSince_ = now;
    if (exitWhenIdle_.count() > 0 && now - idleSince_ >= exitWhenIdle_) {
      logLine("idle, stopping");
      return stop();
    }
    tick();
  });
}

void Server::stop() {
  if (stopping_) return;
  // Set first, so callbacks run by the steps below already see the server stopping.
  stopping_ = true;
  asio::error_code ec;
  acceptor_.close(ec);
  tickTimer_.cancel();
  acceptRetry_.cancel();
  // Runs before the connections are closed, while room members can still be sent their last
  // events.
  service_.shutdown();
  if (onStop_) onStop_();
  stopDeadline_.expires_after(kStopDeadline);
  stopDeadline_.async_wait([this](const asio::error_code& timerError) {
    if (timerError) return;
    std::vector<std::shared_ptr<Connection>> left;
    for (const auto& [raw, connection] : connections_) left.push_back(connection);
    for (const auto& connection : left) connection->abort();
  });
  // Connections that were never signed in are not the service's to close.
  std::vector<std::shared_ptr<Connection>> open;
  // Closing may lead to finished(), which erases from connections_, so the loop walks a copy that
  // also keeps each connection alive.
  for (const auto& [raw, connection] : connections_) open.push_back(connection);
  for (const auto& connection : open) connection->close();
  // If the map emptied before the deadline was armed, the cancel in finished() came too early, and
  // the timer would hold the loop for its full time.
  if (connections_.empty()) stopDeadline_.cancel();
}

}  // namespace selvo::playd
