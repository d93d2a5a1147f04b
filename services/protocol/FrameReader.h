#pragma once

#include <json/value.h>

#include <cstddef>
#include <deque>
#include <string>

namespace selvo::protocol {

// What the reader has for its owner: a complete frame, nothing yet, or why the stream is
// broken. Once broken, the stream stays broken: the connection has to be closed.
enum class FrameStatus { Frame, NeedMore, Oversized, NotJsonObject };

const char* frameStatusName(FrameStatus status);

struct FrameResult {
  FrameStatus status = FrameStatus::NeedMore;
  Json::Value value;  // the frame's JSON object when status is Frame
};

// An incremental reader of length-prefixed JSON frames. Bytes are fed as they arrive, in
// pieces of any size; the length of a frame is checked against the cap as soon as its
// four header bytes are in, so an oversized body is never buffered.
class FrameReader {
 public:
  explicit FrameReader(std::size_t cap);

  void feed(const char* data, std::size_t size);
  // The oldest complete frame, then the error if the stream broke, else NeedMore.
  FrameResult next();
  bool broken() const { return error_ != FrameStatus::NeedMore; }

 private:
  void finishBody();

  std::size_t cap_;
  unsigned char header_[4] = {};
  std::size_t headerFill_ = 0;
  std::size_t bodyLength_ = 0;
  bool inBody_ = false;
  std::string body_;
  std::deque<Json::Value> frames_;
  FrameStatus error_ = FrameStatus::NeedMore;
};

// Parses one JSON object strictly (no trailing text, no comments, bounded depth).
// False when the text is not exactly one JSON object.
bool parseJsonObject(const std::string& text, Json::Value& out);

}  // namespace selvo::protocol
