#pragma once

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

#include "services/load/LoadClient.h"

namespace selvo::load {

// The clients one thread drives on one io_context. Their sign-ins start at the times
// the ramp gives them, each on the service's node its index picks in turn; their play is paced by
// one clock that serves a hundredth of the clients every millisecond.
class Fleet {
 public:
  struct Start {
    int clientIndex;
    std::chrono::steady_clock::duration after;
  };

  Fleet(asio::io_context& io, std::vector<asio::ip::tcp::endpoint> nodes,
        const MeasureWindow& window, std::vector<Start> starts);

  void start();
  int inRoom() const { return inRoom_; }
  const TrafficCounters& counters() const { return counters_; }

 private:
  void startNext();
  void tick();

  asio::io_context& io_;
  std::vector<asio::ip::tcp::endpoint> nodes_;
  const MeasureWindow& window_;
  std::vector<Start> starts_;
  std::size_t nextStart_ = 0;
  std::chrono::steady_clock::time_point begun_;
  std::atomic<int> inRoom_{0};
  TrafficCounters counters_;
  std::vector<std::unique_ptr<LoadClient>> clients_;
  asio::steady_timer startTimer_;
  asio::steady_timer tickTimer_;
  std::chrono::steady_clock::time_point nextTick_;
  unsigned slot_ = 0;
};

}  // namespace selvo::load
