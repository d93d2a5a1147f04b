#pragma once

#include <json/value.h>

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "services/load/LatencyStats.h"
#include "services/protocol/FrameReader.h"

namespace selvo::load {

std::int64_t monotonicMicros();

// One player's way into a room: where it signed in, the room it got (its node's port and
// the room's id there) and when it asked for the match and saw the room start.
struct MatchRecord {
  int signInNode = 0;
  unsigned short roomPort = 0;
  std::string room;
  std::int64_t askedMicros = 0;
  std::int64_t startedMicros = 0;
};

// What one thread's clients sent and received inside the measuring window.
struct TrafficCounters {
  std::uint64_t sent = 0;
  std::uint64_t received = 0;
  std::uint64_t unreliableSent = 0;
  std::uint64_t unreliableReceived = 0;
  std::uint64_t failures = 0;
  // Sign-ins the service answered "busy" and the client asked again.
  std::uint64_t signInRetries = 0;
  // The service's error, or where the connection broke: what went wrong, how often.
  std::map<std::string, std::uint64_t> failureReasons;
  LatencyStats latency;
  std::vector<MatchRecord> matches;

  void merge(const TrafficCounters& other);
};

// Set by the runner's thread, read by every client: messages are counted when their send
// stamp falls inside [start, end), on both sides, so a loss is a message counted as sent
// and never received.
struct MeasureWindow {
  std::atomic<std::int64_t> start{INT64_MAX};
  std::atomic<std::int64_t> end{INT64_MAX};
  std::atomic<bool> sending{true};

  bool contains(std::int64_t stamp) const { return stamp >= start && stamp < end; }
};

// One player at the protocol level: signs in as a new account (asking again a little later
// while the service is busy hashing others' credentials, as a player would), asks for a quick
// match, follows a cluster's redirect to the room's node as the host client does and, once in a
// room, plays the battle's traffic when its fleet's clock says so.
class LoadClient {
 public:
  LoadClient(asio::io_context& io, int index, TrafficCounters& counters,
             const MeasureWindow& window, std::atomic<int>& inRoomCount);
  ~LoadClient();
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  // node: the index of the service's node in the list, for the match record.
  void start(const asio::ip::tcp::endpoint& service, int node);
  // One tenth of a second of play: a position report, and now and then a block report
  // or a ping.
  void playTick();
  bool inRoom() const { return inRoom_; }

 private:
  void connect(const asio::ip::tcp::endpoint& service, Json::Value first);
  void follow(const Json::Value& redirect);
  void readMore();
  void handleFrame(const Json::Value& frame);
  void handleReply(const Json::Value& reply);
  void signIn();
  void askForMatch();
  void handleEvent(const Json::Value& event);
  void handleMessage(std::string_view text, bool reliable);
  void request(Json::Value request);
  void sendRoomText(const std::string& text, bool reliable);
  void flush();
  void setInRoom(bool inRoom);
  void fail(const std::string& why);

  asio::ip::tcp::socket socket_;
  asio::steady_timer retry_;
  int index_;
  TrafficCounters& counters_;
  const MeasureWindow& window_;
  std::atomic<int>& inRoomCount_;
  protocol::FrameReader reader_;
  std::array<char, 16384> readBuffer_{};
  std::string outgoing_;
  std::string writing_;
  bool writeInFlight_ = false;
  bool connected_ = false;
  // Raised when the client moves to another node: handlers of the old connection see it
  // and stay out of the new one.
  unsigned generation_ = 0;
  int signInNode_ = 0;
  unsigned short port_ = 0;
  std::int64_t askedMicros_ = 0;
  bool inRoom_ = false;
  bool failed_ = false;
  std::int64_t nextId_ = 1;
  std::int64_t signInId_ = 0;
  int ticks_ = 0;
};

}  // namespace selvo::load
