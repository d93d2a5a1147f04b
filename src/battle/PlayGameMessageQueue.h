// The play-game event texts the host has delivered and the main thread has not yet
// dispatched, in arrival order. The host may append from its own threads; every
// operation takes the queue's lock, so appending and draining never interleave.
// The queue is bounded: the drain takes 50 events a second and a battle brings about
// 25, so a full queue means a peer is flooding the room, and what does not fit is
// dropped rather than grown into.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace selvo {

class PlayGameMessageQueue {
 public:
  // About 80 s of drain; real play never comes close.
  static constexpr size_t kMaxEvents = 4096;
  // Total text held; the largest real event (a set-up message) is a few kilobytes.
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

  // False, and the text dropped and counted, when it would take the queue past either
  // bound.
  bool append(std::string text);
  // Copies the oldest text into `out`; false when the queue is empty.
  bool front(std::string& out) const;
  // Removes every entry equal to `text`; how many went.
  size_t removeAll(const std::string& text);
  size_t size() const;
  // Characters of all queued texts together.
  size_t bytes() const;
  bool empty() const;
  // Texts refused by the bounds since the program started; clearing keeps the count.
  size_t droppedCount() const;
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::deque<std::string> m_texts;
  size_t m_bytes = 0;
  size_t m_dropped = 0;
};

}  // namespace selvo
