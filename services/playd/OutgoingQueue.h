#pragma once

#include <cstddef>
#include <string>

namespace selvo::playd {

// The frames waiting to be written to one client, kept end to end so that everything
// queued between two writes leaves in one. Unreliable frames are dropped while the
// backlog (waiting and being written) is over the drop threshold: a slow link gets fresh
// positions, not a queue of stale ones. A reliable frame that would pass the hard limit
// means the client cannot keep up at all, and the connection has to go.
class OutgoingQueue {
 public:
  enum class Push { Queued, Dropped, Overflow };

  OutgoingQueue(std::size_t dropUnreliableAbove, std::size_t reliableLimit)
      : dropUnreliableAbove_(dropUnreliableAbove), reliableLimit_(reliableLimit) {}

  Push push(const std::string& frame, bool reliable);
  // Frames are waiting for the next write.
  bool hasWaiting() const { return !waiting_.empty(); }
  bool empty() const { return waiting_.empty() && writing_.empty(); }
  // Every waiting frame, oldest first, as one buffer for one write; it stays valid and
  // counted in bytes() until written(). Only while no earlier write is outstanding.
  const std::string& takeWaiting();
  void written();
  std::size_t bytes() const { return waiting_.size() + writing_.size(); }

 private:
  std::size_t dropUnreliableAbove_;
  std::size_t reliableLimit_;
  std::string waiting_;
  std::string writing_;
};

}  // namespace selvo::playd
