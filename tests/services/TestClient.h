#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "services/protocol/FrameReader.h"

namespace playd_test {

using namespace std::chrono_literals;

// A blocking client of the service for tests: plain sockets on 127.0.0.1, every wait
// bounded. Replies are matched to requests by id; events that arrive meanwhile are kept
// in order for nextEvent().
class TestClient {
 public:
  TestClient();
  ~TestClient();
  TestClient(const TestClient&) = delete;
  TestClient& operator=(const TestClient&) = delete;

  bool connect(unsigned short port);
  bool sendRaw(const std::string& bytes);
  bool sendJson(const Json::Value& value);

  // Sends the request with a fresh id and waits for its reply.
  std::optional<Json::Value> call(Json::Value request, std::chrono::milliseconds timeout = 5000ms);
  std::optional<Json::Value> nextEvent(std::chrono::milliseconds timeout = 5000ms);
  // True once the server has closed the connection (after any frames still in flight,
  // which are kept as events).
  bool waitForClose(std::chrono::milliseconds timeout = 5000ms);
  void disconnect();

 private:
  // Reads whatever arrives within the timeout into the frame list; false on timeout,
  // end of stream or error.
  bool readSome(std::chrono::steady_clock::time_point deadline);

  int fd_ = -1;
  bool peerClosed_ = false;
  std::int64_t nextId_ = 1;
  selvo::protocol::FrameReader reader_;
  std::deque<Json::Value> frames_;
};

// Signs in a new player with the display name; returns the reply.
std::optional<Json::Value> registerPlayer(TestClient& client, const std::string& name);
// Both signed-in clients ask for a quick match; true once each has its three match-start
// events (consumed).
bool matchInRoom(TestClient& first, TestClient& second, std::chrono::milliseconds timeout = 5000ms);

}  // namespace playd_test
