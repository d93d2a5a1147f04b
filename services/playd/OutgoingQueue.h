#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace selvo::playd {

// The frames waiting to be written to one client. Unreliable frames are dropped while the
// backlog is over the drop threshold (a slow link gets fresh positions, not a queue of
// stale ones); a reliable frame that would pass the hard limit means the client cannot
// keep up at all, and the connection has to go.
class OutgoingQueue {
 public:
  enum class Push { Queued, Dropped, Overflow };

  OutgoingQueue(std::size_t dropUnreliableAbove, std::size_t reliableLimit)
      : dropUnreliableAbove_(dropUnreliableAbove), reliableLimit_(reliableLimit) {}

  Push push(std::string frame, bool reliable);
  bool empty() const { return frames_.empty(); }
  const std::string& front() const { return frames_.front(); }
  void pop();
  std::size_t bytes() const { return bytes_; }

 private:
  std::size_t dropUnreliableAbove_;
  std::size_t reliableLimit_;
  std::deque<std::string> frames_;
  std::size_t bytes_ = 0;
};

}  // namespace selvo::playd
