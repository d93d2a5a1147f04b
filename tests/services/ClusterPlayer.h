#pragma once

#include <json/value.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/services/TestClient.h"

namespace playd_test {

// A test player of a cluster: its connection, which follows the service's redirect to
// another node as the host client does, and what it needs to sign in again.
struct ClusterPlayer {
  std::unique_ptr<TestClient> client = std::make_unique<TestClient>();
  std::string account;
  std::string credential;
  std::string session;
  unsigned short port = 0;

  bool signUp(unsigned short nodePort, const std::string& name);
  bool signInAgain(unsigned short nodePort);
  // The reply to "match": its ticket, or the error text.
  std::optional<Json::Value> match();
  // Waits for the match-start events, following a redirect on the way; the three events.
  std::vector<Json::Value> joinRoom(std::chrono::milliseconds timeout = std::chrono::seconds(5));
  bool send(const std::string& text);
  // The texts of the next room messages, or fewer on timeout.
  std::vector<std::string> receive(std::size_t count);
  // resume on another node, as a client whose node went away tries first.
  std::optional<Json::Value> resumeAt(unsigned short nodePort);
};

// Signs both in on their nodes and matches them; true when both are in one room.
bool matchPair(ClusterPlayer& first, ClusterPlayer& second);

}  // namespace playd_test
