/*
 * Talks to the service in JSON frames over a loopback TCP socket and sorts what comes back. Bytes
 * arrive through readSome(), which queues complete frames in frames_; call() and nextEvent()
 * search that queue first and read more only when nothing fits, so each leaves the other's frames
 * in place. connect() must succeed before anything is sent. The free functions at the end build
 * sign-in and matching on top of this.
 */
#include "tests/services/TestClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace playd_test {

namespace {
constexpr std::size_t kClientFrameCap = 1024 * 1024;
}

TestClient::TestClient() : reader_(kClientFrameCap) {}

TestClient::~TestClient() { disconnect(); }

bool TestClient::connect(unsigned short port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return false;
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return true;
}

void TestClient::disconnect() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

bool TestClient::sendRaw(const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // send() may take only part of the bytes, so each round goes on from the count already sent.
    // MSG_NOSIGNAL makes a closed connection an error return here; SIGPIPE would otherwise end the
    // test program.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool TestClient::sendJson(const Json::Value& value) {
  return sendRaw(selvo::protocol::encodeFrame(value));
}

bool TestClient::readSome(std::chrono::steady_clock::time_point deadline) {
  if (peerClosed_ || fd_ < 0) return false;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      deadline - std::chrono::steady_clock::now());
  // A remainder under one millisecond truncates to 0 and counts as expired. A negative value must
  // not reach poll(), which would then wait without limit.
  if (left.count() <= 0) return false;
  pollfd waiting{fd_, POLLIN, 0};
  if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) return false;
  char buffer[8192];
  const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    peerClosed_ = true;
    return false;
  }
  reader_.feed(buffer, static_cast<std::size_t>(n));
  for (auto result = reader_.next(); result.status == selvo::protocol::FrameStatus::Frame;
       result = reader_.next())
    frames_.push_back(std::move(result.value));
  return true;
}

std::optional<Json::Value> TestClient::call(Json::Value request,
                                            std::chrono::milliseconds timeout) {
  const std::int64_t id = nextId_++;
  // Overwrites whatever id the request had, which is why the helpers below can pass 0.
  request["id"] = Json::Int64{id};
  if (!sendJson(request)) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
      if (it->isMember("re") && (*it)["re"].isInt64() && (*it)["re"].asInt64() == id) {
        Json::Value reply = std::move(*it);
        frames_.erase(it);
        return reply;
      }
    }
    if (!readSome(deadline)) return std::nullopt;
  }
}

std::optional<Json::Value> TestClient::nextEvent(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    for (auto it = frames_.begin(); it != frames_.end(); ++it) {
      if (it->isMember("ev")) {
        Json::Value event = std::move(*it);
        frames_.erase(it);
        return event;
      }
    }
    if (!readSome(deadline)) return std::nullopt;
  }
}

bool TestClient::waitForClose(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!peerClosed_) {
    // readSome() returns false both for a timeout and for a closed connection; peerClosed_ tells
    // them apart.
    if (!readSome(deadline) && !peerClosed_) return false;
  }
  return true;
}

std::optional<Json::Value> registerPlayer(TestClient& client, const std::string& name) {
  Json::Value request = selvo::protocol::makeRequest(selvo::protocol::op::kSignIn, 0);
  request["name"] = name;
  return client.call(request);
}

// Each client must get the three events in exactly this order, and an older event still queued
// makes the match fail. The timeout applies to each wait separately: two replies and six events
// make eight waits, so 5000 ms can add up to 40 seconds.
bool matchInRoom(TestClient& first, TestClient& second, std::chrono::milliseconds timeout) {
  for (TestClient* client : {&first, &second}) {
    const auto ticket =
        client->call(selvo::protocol::makeRequest(selvo::protocol::op::kMatch, 0), timeout);
    if (!ticket || !(*ticket)["ok"].asBool()) return false;
  }
  for (TestClient* client : {&first, &second})
    for (const char* name : {selvo::protocol::ev::kSetMy, selvo::protocol::ev::kSendMyData,
                             selvo::protocol::ev::kSetOpp}) {
      const auto event = client->nextEvent(timeout);
      if (!event || (*event)["ev"].asString() != name) return false;
    }
  return true;
}

}  // namespace playd_test
