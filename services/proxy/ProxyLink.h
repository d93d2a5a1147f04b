#pragma once

#include <array>
#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>
#include <deque>
#include <memory>
#include <string>

#include "services/proxy/DelayLine.h"
#include "services/proxy/FrameSplitter.h"
#include "services/proxy/ProxyOptions.h"

namespace selvo::proxy {

// One client's connection and the proxy's own connection to the service, with the faults
// applied to the frames between them.
class ProxyLink : public std::enable_shared_from_this<ProxyLink> {
 public:
  ProxyLink(asio::ip::tcp::socket client, const ProxyOptions& options, std::uint64_t seed);
  void start(const asio::ip::tcp::endpoint& service);

 private:
  using Clock = DelayLine::Clock;

  // One way: frames read from one socket wait in the line, then are written to the other.
  struct Direction {
    Direction(asio::ip::tcp::socket& from, asio::ip::tcp::socket& to, const DirectionFaults& faults,
              std::uint64_t seed, bool up);
    asio::ip::tcp::socket& from;
    asio::ip::tcp::socket& to;
    DelayLine line;
    FrameSplitter splitter;
    bool up;
    std::array<char, 16384> buffer{};
    std::deque<std::pair<Clock::time_point, std::string>> waiting;
    asio::steady_timer timer;
    std::string outgoing;
    std::string writing;
    bool writeInFlight = false;
    bool ended = false;
  };

  void read(Direction& direction);
  void accept(Direction& direction, std::size_t n);
  void release(Direction& direction);
  void write(Direction& direction);
  void endIfDrained(Direction& direction);
  void closeBoth();

  asio::ip::tcp::socket client_;
  asio::ip::tcp::socket service_;
  ProxyOptions options_;
  Clock::time_point started_;
  Direction up_;
  Direction down_;
  asio::steady_timer cutTimer_;
  bool closed_ = false;
};

}  // namespace selvo::proxy
