/*
 * Gathers incoming bytes until they hold a whole frame, then queues it for next; incomplete bytes
 * stay in pending_ for the following feed.
 */
#include "services/proxy/FrameSplitter.h"

#include "services/protocol/Limits.h"

namespace selvo::proxy {

void FrameSplitter::feed(const char* data, std::size_t size) {
  pending_.append(data, size);
  while (!broken_ && pending_.size() >= protocol::kFrameHeaderBytes) {
    std::size_t length = 0;
    // The length is big-endian: header bytes 0, 0, 1, 2 give 258.
    for (std::size_t i = 0; i < protocol::kFrameHeaderBytes; ++i)
      length = (length << 8) | static_cast<unsigned char>(pending_[i]);
    // Tested before waiting for the body, so an oversized length never makes pending_ collect that
    // much. The header stays in pending_ for takeRest, and frames already cut can still be
    // fetched.
    if (length > cap_) {
      broken_ = true;
      return;
    }
    const std::size_t whole = protocol::kFrameHeaderBytes + length;
    if (pending_.size() < whole) return;
    frames_.push_back(pending_.substr(0, whole));
    pending_.erase(0, whole);
  }
}

bool FrameSplitter::next(std::string& frame) {
  if (frames_.empty()) return false;
  frame = std::move(frames_.front());
  frames_.pop_front();
  return true;
}

std::string FrameSplitter::takeRest() {
  std::string rest;
  rest.swap(pending_);
  return rest;
}

std::string frameBody(const std::string& frame) {
  return frame.size() > protocol::kFrameHeaderBytes ? frame.substr(protocol::kFrameHeaderBytes)
                                                    : std::string();
}

}  // namespace selvo::proxy
