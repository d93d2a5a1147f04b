/*
 * A first-in, first-out store of texts behind one mutex, with a running byte total so that append
 * can test both bounds without walking the queue. Each call locks on its own, so a result such as
 * size() may be out of date by the next call.
 */
#include "battle/PlayGameMessageQueue.h"

#include <algorithm>

namespace selvo {

bool PlayGameMessageQueue::append(std::string text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Subtracting cannot wrap, because m_bytes never exceeds kMaxBytes: only text that still fits is
  // let in.
  if (m_texts.size() >= kMaxEvents || text.size() > kMaxBytes - m_bytes) {
    ++m_dropped;
    return false;
  }
  m_bytes += text.size();
  m_texts.push_back(std::move(text));
  return true;
}

bool PlayGameMessageQueue::front(std::string& out) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_texts.empty()) return false;
  out = m_texts.front();
  return true;
}

size_t PlayGameMessageQueue::removeAll(const std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  const auto kept = std::remove(m_texts.begin(), m_texts.end(), text);
  const size_t removed = static_cast<size_t>(std::distance(kept, m_texts.end()));
  m_texts.erase(kept, m_texts.end());
  // Removed entries all equal text, so three copies of 10 bytes give back 30.
  m_bytes -= removed * text.size();
  return removed;
}

size_t PlayGameMessageQueue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.size();
}

size_t PlayGameMessageQueue::bytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bytes;
}

bool PlayGameMessageQueue::empty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.empty();
}

size_t PlayGameMessageQueue::droppedCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_dropped;
}

void PlayGameMessageQueue::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.clear();
  m_bytes = 0;
}

}  // namespace selvo
