#include "battle/PlayGameMessageQueue.h"

#include <algorithm>

namespace selvo {

void PlayGameMessageQueue::append(std::string text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back(std::move(text));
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
  return removed;
}

size_t PlayGameMessageQueue::size() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.size();
}

bool PlayGameMessageQueue::empty() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts.empty();
}

void PlayGameMessageQueue::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.clear();
}

}  // namespace selvo
