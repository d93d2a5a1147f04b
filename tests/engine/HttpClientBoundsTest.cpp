// The HTTP client's bounds: however many requests arrive at once, at most kMaxTransfers
// connections are open, the rest wait their turn and all complete; past kMaxWaiting
// waiting requests a new one fails at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "tests/engine/LoopbackListener.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

using Clock = std::chrono::steady_clock;

// Answers every request on 127.0.0.1 after holding it for a while, and counts how many
// connections were open at the same time.
class SlowHttpServer {
 public:
  // If listening fails, the port stays 0 and no thread starts, so a test must check ok() before it
  // uses url(). The listener and port are set before the thread starts because the thread reads
  // the listener at once.
  explicit SlowHttpServer(std::chrono::milliseconds hold) : hold_(hold) {
    const LoopbackListener listener = listenOnLoopback(64);
    if (listener.fd < 0) return;
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
  }
  // The thread must be joined before the sockets are closed, since until then it polls them and
  // changes clients_. The loop looks at stop_ on each round, so even a hold of 60 seconds does not
  // delay the end.
  ~SlowHttpServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (const auto& [fd, client] : clients_) close(fd);
    close(listener_);
  }

  bool ok() const { return port_ != 0; }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  size_t mostOpenAtOnce() const { return mostOpen_; }
  size_t answered() const { return answered_; }

 private:
  struct Client {
    std::string request;
    // The clock's zero point means that the request head has not fully arrived yet.
    Clock::time_point complete{};
  };

  // One thread serves all connections, so a held request does not keep others from being accepted.
  // The 5 ms poll timeout lets answerDue run even when no socket has news.
  void serve() {
    while (!stop_) {
      std::vector<pollfd> fds{{listener_, POLLIN, 0}};
      for (const auto& [fd, client] : clients_) fds.push_back({fd, POLLIN, 0});
      poll(fds.data(), fds.size(), 5);
      if (fds[0].revents & POLLIN) {
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd >= 0) clients_[fd] = Client{};
        // Only this thread writes the peak, so reading it and then storing the maximum loses no
        // update; being atomic, it can be read by the test meanwhile.
        mostOpen_ = std::max<size_t>(mostOpen_, clients_.size());
      }
      // Walks the polled list and not clients_, because readFrom may erase entries from the map. A
      // client accepted in this round is first polled in the next one.
      for (size_t i = 1; i < fds.size(); ++i)
        if (fds[i].revents & (POLLIN | POLLHUP)) readFrom(fds[i].fd);
      answerDue();
    }
  }

  void readFrom(int fd) {
    Client& client = clients_[fd];
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // Zero means that the peer closed the connection and a negative value is an error; both drop
    // the client unanswered.
    if (got <= 0) {
      close(fd);
      clients_.erase(fd);
      return;
    }
    client.request.append(buffer, static_cast<size_t>(got));
    // A head may arrive in pieces, so the gathered text is searched after each read. The time is
    // stamped once, so later bytes do not lengthen the hold.
    if (client.complete == Clock::time_point{} &&
        client.request.find("\r\n\r\n") != std::string::npos)
      client.complete = Clock::now();
  }

  // Each answer closes its connection, as its header announces, so no connection is reused and the
  // number of open ones reflects the transfers running at the same time.
  void answerDue() {
    const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
    for (auto it = clients_.begin(); it != clients_.end();) {
      const Client& client = it->second;
      if (client.complete == Clock::time_point{} || Clock::now() - client.complete < hold_) {
        ++it;
        continue;
      }
      if (write(it->first, reply.data(), reply.size()) > 0) ++answered_;
      close(it->first);
      it = clients_.erase(it);
    }
  }

  std::chrono::milliseconds hold_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> mostOpen_{0};
  std::atomic<size_t> answered_{0};
  std::map<int, Client> clients_;
  std::thread thread_;
};

class HttpClientBoundsTest : public ::testing::Test {
 protected:
  // The test's server and response list are already gone here, though callbacks may still refer to
  // the list, so the client is destroyed without running another frame.
  void TearDown() override {
    HttpClient::destroyInstance();
    Director::destroyInstance();
  }

  // Gives up after 5000 frames, at least ten seconds, and returns without a failure either way, so
  // callers must check the result themselves.
  static void runFramesUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 5000 && !done(); ++frame) {
      Director::getInstance()->mainLoop(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  static HttpRequest requestFor(const std::string& url, std::vector<HttpResponse>& responses) {
    HttpRequest request;
    request.url = url;
    request.onComplete = [&responses](const HttpResponse& response) {
      responses.push_back(response);
    };
    return request;
  }
};

TEST_F(HttpClientBoundsTest, ManyRequestsAtOnceOpenOnlyAFewConnectionsAndAllComplete) {
  constexpr size_t kRequests = 24;
  SlowHttpServer server(std::chrono::milliseconds(30));
  ASSERT_TRUE(server.ok());
  std::vector<HttpResponse> responses;
  for (size_t i = 0; i < kRequests; ++i)
    HttpClient::getInstance()->send(requestFor(server.url("/p" + std::to_string(i)), responses));
  runFramesUntil([&] { return responses.size() == kRequests; });
  ASSERT_EQ(responses.size(), kRequests);
  for (const HttpResponse& response : responses) EXPECT_TRUE(response.succeeded) << response.error;
  EXPECT_EQ(server.answered(), kRequests);
  EXPECT_LE(server.mostOpenAtOnce(), HttpClient::kMaxTransfers);
  // Without this lower bound, a client that ran its transfers one after another would pass as
  // well.
  EXPECT_GE(server.mostOpenAtOnce(), 2u) << "transfers still run side by side";
}

TEST_F(HttpClientBoundsTest, RequestsPastTheWaitingCapFailAtOnce) {
  constexpr size_t kExtra = 5;
  // Nothing is answered for the length of the test, so the first ones keep their slots.
  SlowHttpServer server(std::chrono::seconds(60));
  ASSERT_TRUE(server.ok());
  std::vector<HttpResponse> responses;
  const size_t total = HttpClient::kMaxTransfers + HttpClient::kMaxWaiting + kExtra;
  for (size_t i = 0; i < total; ++i) {
    HttpClient::getInstance()->send(requestFor(server.url("/w"), responses));
    // The first ones must have left the waiting line before the line is full.
    if (i < HttpClient::kMaxTransfers) runFramesUntil([&] { return server.mostOpenAtOnce() > i; });
  }
  runFramesUntil([&] { return responses.size() >= kExtra; });
  // Exactly five: a larger count would mean that a request within the limits was refused too.
  ASSERT_EQ(responses.size(), kExtra);
  for (const HttpResponse& response : responses) {
    EXPECT_FALSE(response.succeeded);
    EXPECT_EQ(response.error, "too many requests waiting");
  }
}

}  // namespace
