#pragma once

#include <cstddef>
#include <deque>
#include <string>

namespace selvo::proxy {

// Cuts a byte stream into whole frames (header and body, byte for byte as they came), so
// each can be judged and delayed on its own. A length over the cap breaks the stream: the
// proxy then only passes bytes through, as the endpoints will close anyway.
class FrameSplitter {
 public:
  explicit FrameSplitter(std::size_t cap) : cap_(cap) {}

  void feed(const char* data, std::size_t size);
  bool next(std::string& frame);
  bool broken() const { return broken_; }
  // What is left after the stream broke, to pass on unjudged.
  std::string takeRest();

 private:
  std::size_t cap_;
  std::string pending_;
  std::deque<std::string> frames_;
  bool broken_ = false;
};

// The body of a frame: the JSON text after the four length bytes.
std::string frameBody(const std::string& frame);

}  // namespace selvo::proxy
