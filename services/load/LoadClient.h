#pragma once

#include <json/value.h>

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "services/load/LatencyStats.h"
#include "services/protocol/FrameReader.h"

namespace selvo::load {

std::int64_t monotonicMicros();

// What one thread's clients sent and received inside the measuring window.
struct TrafficCounters {
  std::uint64_t sent = 0;
  std::uint64_t received = 0;
  std::uint64_t unreliableSent = 0;
  std::uint64_t unreliableReceived = 0;
  std::uint64_t failures = 0;
  LatencyStats latency;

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

// One player at the protocol level: signs in as a new account, asks for a quick match and,
// once in a room, plays the battle's traffic when its fleet's clock says so.
class LoadClient {
 public:
  LoadClient(asio::io_context& io, int index, TrafficCounters& counters,
             const MeasureWindow& window, std::atomic<int>& inRoomCount);
  ~LoadClient();
  LoadClient(const LoadClient&) = delete;
  LoadClient& operator=(const LoadClient&) = delete;

  void start(const asio::ip::tcp::endpoint& service);
  // One tenth of a second of play: a position report, and now and then a block report
  // or a ping.
  void playTick();
  bool inRoom() const { return inRoom_; }

 private:
  void readMore();
  void handleFrame(const Json::Value& frame);
  void handleReply(const Json::Value& reply);
  void handleEvent(const Json::Value& event);
  void handleMessage(std::string_view text, bool reliable);
  void request(Json::Value request);
  void sendRoomText(const std::string& text, bool reliable);
  void flush();
  void setInRoom(bool inRoom);
  void fail();

  asio::ip::tcp::socket socket_;
  int index_;
  TrafficCounters& counters_;
  const MeasureWindow& window_;
  std::atomic<int>& inRoomCount_;
  protocol::FrameReader reader_;
  std::array<char, 16384> readBuffer_{};
  std::string outgoing_;
  std::string writing_;
  bool writeInFlight_ = false;
  bool inRoom_ = false;
  bool failed_ = false;
  std::int64_t nextId_ = 1;
  int ticks_ = 0;
};

}  // namespace selvo::load
