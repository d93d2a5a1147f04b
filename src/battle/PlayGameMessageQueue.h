// The play-game event texts the host has delivered and the main thread has not yet
// dispatched, in arrival order. The host may append from its own threads; every
// operation takes the queue's lock, so appending and draining never interleave.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace selvo {

class PlayGameMessageQueue {
 public:
  void append(std::string text);
  // Copies the oldest text into `out`; false when the queue is empty.
  bool front(std::string& out) const;
  // Removes every entry equal to `text`; how many went.
  size_t removeAll(const std::string& text);
  size_t size() const;
  bool empty() const;
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::deque<std::string> m_texts;
};

}  // namespace selvo
