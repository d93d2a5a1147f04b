/*
 * Runs the HTTP client against a small local server and checks what its completion callbacks
 * report. The server's thread takes one connection at a time, reads the path and sends what
 * routes() returns for it, or keeps the socket open without a reply. On the test's side, get()
 * sends a request and runs Director frames until the completion has stored its response. The last
 * two tests send requests directly, to check that completions wait for a frame and that destroying
 * the client drops them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "engine/network/HttpClient.h"
#include "engine/scene/Director.h"
#include "tests/engine/LoopbackListener.h"
#include "tests/support/TemporaryDirectory.h"

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Answers connections on 127.0.0.1 with canned responses, one per connection, until
// stopped. The answer is chosen from the request path; no answer keeps the client waiting.
class CannedHttpServer {
 public:
  using Answer = std::function<std::optional<std::string>(const std::string& path)>;

  // The answer function runs on the server's thread, not on the test's. When listening fails, no
  // thread starts and the port stays 0, which ok() reports.
  explicit CannedHttpServer(Answer answer) : answer_(std::move(answer)) {
    const LoopbackListener listener = listenOnLoopback(8);
    if (listener.fd < 0) return;
    listener_ = listener.fd;
    port_ = listener.port;
    thread_ = std::thread([this] { serve(); });
  }

  ~CannedHttpServer() {
    stop_ = true;
    // Joining comes before closing because the serving thread uses the listener and adds to held_
    // until it ends.
    if (thread_.joinable()) thread_.join();
    for (int client : held_) close(client);
    close(listener_);
  }

  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  bool ok() const { return port_ != 0; }

 private:
  void serve() {
    while (!stop_) {
      pollfd ready{listener_, POLLIN, 0};
      // The 20 ms timeout bounds how long an idle server takes to notice stop_.
      if (poll(&ready, 1, 20) <= 0) continue;
      const int client = accept(listener_, nullptr, nullptr);
      if (client < 0) continue;
      const std::optional<std::string> reply = answer_(requestPath(client));
      if (!reply) {
        // Closing the socket here would end the client's transfer with an error; keeping it open
        // leaves the request pending until the server is destroyed.
        held_.push_back(client);
        continue;
      }
      size_t sent = 0;
      while (sent < reply->size()) {
        // A client may hang up early, as it can when it refuses an oversized body. MSG_NOSIGNAL
        // turns the broken pipe into an error return, where a SIGPIPE would end the whole test
        // program. One call may also send only part of the reply, hence the loop.
        const ssize_t n = send(client, reply->data() + sent, reply->size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;
        sent += n;
      }
      close(client);
    }
  }

  // Reads up to the end of the request head and returns the path of its first line.
  std::string requestPath(int client) const {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd ready{client, POLLIN, 0};
      // The server handles one connection at a time, so this limit keeps a silent client from
      // blocking it forever; whatever has arrived by then is parsed.
      if (poll(&ready, 1, 5000) <= 0) break;
      const ssize_t n = recv(client, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      head.append(buffer, n);
    }
    // For "GET /hello HTTP/1.1" the spaces are at 3 and 10, so six characters from position 4 give
    // "/hello". A head without two spaces gives an empty path, which routes() answers with status
    // 500.
    const size_t start = head.find(' ');
    const size_t end = head.find(' ', start + 1);
    if (start == std::string::npos || end == std::string::npos) return "";
    return head.substr(start + 1, end - start - 1);
  }

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::vector<int> held_;
  std::thread thread_;
};

// Each extra header must bring its own line ending, because the blank line that ends the head
// follows directly.
std::string reply(const std::string& status, const std::string& body,
                  const std::string& headers = "") {
  return "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n" + headers + "\r\n" + body;
}

std::optional<std::string> routes(const std::string& path) {
  if (path == "/hello") return reply("200 OK", "hello");
  if (path == "/empty") return reply("204 No Content", "");
  if (path == "/missing") return reply("404 Not Found", "nope");
  if (path == "/moved") return reply("302 Found", "", "Location: /hello\r\n");
  // "/loop" has 5 characters and redirects to "/loop5", that one to "/loop6", which from then on
  // redirects to itself. The chain has no end, so only a limit in the client can stop it.
  if (path.rfind("/loop", 0) == 0)
    return reply("302 Found", "", "Location: /loop" + std::to_string(path.size()) + "\r\n");
  // The header announces one byte more than the cap, but only a few bytes follow. The "too large"
  // error expected for this path must therefore come from the announced length, not from counting
  // received bytes.
  if (path == "/huge")
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(HttpClient::kMaxBodyBytes + 1) +
           "\r\nConnection: close\r\n\r\npartial";
  if (path.rfind("/tofile", 0) == 0)
    return reply("302 Found", "", "Location: file://" + path.substr(7) + "\r\n");
  if (path == "/wait") return std::nullopt;
  return reply("500 Internal Server Error", "");
}

class HttpClientTest : public ::testing::Test {
 protected:
  // GoogleTest runs this before it destroys the fixture's members, so the client is gone before
  // the server stops.
  void TearDown() override {
    HttpClient::destroyInstance();
    Director::destroyInstance();
  }

  // Sends a GET and runs frames until its completion has run (or a generous bound passes).
  std::optional<HttpResponse> get(const std::string& url) {
    std::optional<HttpResponse> result;
    HttpRequest request;
    request.url = url;
    // The tag and user pointer play no part in the transfer; they are set so that a test can check
    // that they come back unchanged in the response.
    request.tag = "t";
    request.userData = this;
    request.onComplete = [&result](const HttpResponse& response) { result = response; };
    HttpClient::getInstance()->send(std::move(request));
    // If no completion arrives in time, the result stays empty, so callers assert has_value()
    // before they read it.
    runFramesUntil([&result] { return result.has_value(); });
    return result;
  }

  static void runFramesUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < 5000 && !done(); ++frame) {
      Director::getInstance()->mainLoop(1 / 60.f);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }

  CannedHttpServer server{routes};
};

std::string text(const std::vector<char>& body) { return std::string(body.begin(), body.end()); }

TEST_F(HttpClientTest, AnswersArriveWithStatusAndBody) {
  ASSERT_TRUE(server.ok());
  struct Case {
    const char* path;
    bool succeeded;
    long code;
    const char* body;
  };
  // A status of 404 or 500 counts as a failure, yet its code and body are still delivered.
  // "/moved" ends with the answer of "/hello", while the response keeps the address that was first
  // asked for. "/other" matches no route and gets the fallback 500.
  const Case cases[] = {
      {"/hello", true, 200, "hello"}, {"/empty", true, 204, ""},  {"/missing", false, 404, "nope"},
      {"/moved", true, 200, "hello"}, {"/other", false, 500, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<HttpResponse> response = get(server.url(c.path));
    ASSERT_TRUE(response.has_value());
    EXPECT_EQ(response->succeeded, c.succeeded);
    EXPECT_EQ(response->responseCode, c.code);
    EXPECT_EQ(text(response->body), c.body);
    EXPECT_EQ(response->succeeded, response->error.empty());
    EXPECT_EQ(response->url, server.url(c.path));
    EXPECT_EQ(response->tag, "t");
    EXPECT_EQ(response->userData, this);
  }
}

TEST_F(HttpClientTest, RefusedTransfersFail) {
  ASSERT_TRUE(server.ok());
  struct Case {
    std::string url;
    const char* why;
    // Only our own wording is checked; libcurl's may change between versions.
    const char* error = nullptr;
  };
  TemporaryDirectory dir;
  // The file really exists with known text, so a client that did open local files would return
  // "local" instead of failing for lack of a file.
  const std::string file = dir.write("secret.txt", "local");
  const Case cases[] = {
      {server.url("/loop"), "endless redirects"},
      {server.url("/huge"), "body over the cap", "too large"},
      {"file://" + file, "not http"},
      {server.url("/tofile" + file), "redirect to a local file"},
      {"ftp://127.0.0.1/x", "not http"},
      {"", "no address"},
      {"http://", "no host"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url + ": " + c.why);
    const std::optional<HttpResponse> response = get(c.url);
    // Even an address that can't be used at all, such as an empty one, must be reported through
    // the completion and not dropped silently.
    ASSERT_TRUE(response.has_value());
    EXPECT_FALSE(response->succeeded);
    EXPECT_FALSE(response->error.empty());
    EXPECT_NE(text(response->body), "local");
    if (c.error) {
      EXPECT_NE(response->error.find(c.error), std::string::npos) << response->error;
    }
  }
}

TEST_F(HttpClientTest, AClosedPortFails) {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port in the address is zero, so the system picks a free one and getsockname reads it back.
  // The socket never listens and is closed again, which leaves a port number where a connection
  // should be refused.
  ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  close(probe);

  const std::optional<HttpResponse> response =
      get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/");
  ASSERT_TRUE(response.has_value());
  EXPECT_FALSE(response->succeeded);
  // No HTTP answer was received, so there is no status and the code stays 0.
  EXPECT_EQ(response->responseCode, 0);
  EXPECT_FALSE(response->error.empty());
}

TEST_F(HttpClientTest, CompletionsRunOnTheMainThreadDuringAFrame) {
  ASSERT_TRUE(server.ok());
  const std::thread::id mainThread = std::this_thread::get_id();
  // Plain variables suffice here only because completions are expected on this thread, which is
  // what allOnMain verifies.
  int completed = 0;
  bool allOnMain = true;
  constexpr int kRequests = 6;
  for (int i = 0; i < kRequests; ++i) {
    HttpRequest request;
    request.url = server.url("/hello");
    request.onComplete = [&](const HttpResponse& response) {
      allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
      if (response.succeeded) ++completed;
    };
    HttpClient::getInstance()->send(std::move(request));
  }
  // Gives the transfers time to finish while no frame runs. A client that called back from a
  // worker thread would have raised the count by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(completed, 0) << "nothing runs outside a frame";
  runFramesUntil([&] { return completed == kRequests; });
  EXPECT_EQ(completed, kRequests);
  EXPECT_TRUE(allOnMain);
}

TEST_F(HttpClientTest, DestroyDropsPendingCompletions) {
  ASSERT_TRUE(server.ok());
  bool ran = false;
  HttpRequest waiting;
  waiting.url = server.url("/wait");
  waiting.onComplete = [&ran](const HttpResponse&) { ran = true; };
  HttpClient::getInstance()->send(std::move(waiting));
  // The two requests cover both states at destruction: "/wait" is still in transfer, while
  // "/hello" has had 300 ms to finish and can only be waiting for a frame to deliver it.
  HttpRequest answered;
  answered.url = server.url("/hello");
  answered.onComplete = [&ran](const HttpResponse&) { ran = true; };
  HttpClient::getInstance()->send(std::move(answered));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));

  HttpClient::destroyInstance();
  // Completions are delivered during frames, so these ten would bring out one that had outlived
  // the client.
  for (int frame = 0; frame < 10; ++frame) Director::getInstance()->mainLoop(1 / 60.f);
  EXPECT_FALSE(ran);
}

}  // namespace
