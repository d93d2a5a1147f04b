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
  std::string text;   // instead, the body as it came, from a reader that hands out text
};

// What a reader does with a body: parse it, or hand it out as text for an owner that
// reads some frames its own quicker way (and then checks the JSON itself).
enum class FrameBodies { Parsed, Text };

// An incremental reader of length-prefixed JSON frames. Bytes are fed as they arrive, in
// pieces of any size; the length of a frame is checked against the cap as soon as its
// four header bytes are in, so an oversized body is never buffered.
class FrameReader {
 public:
  explicit FrameReader(std::size_t cap, FrameBodies bodies = FrameBodies::Parsed);

  void feed(const char* data, std::size_t size);
  // The oldest complete frame, then the error if the stream broke, else NeedMore.
  FrameResult next();
  bool broken() const { return error_ != FrameStatus::NeedMore; }

 private:
  void takeBody(const char* text, std::size_t size);

  std::size_t cap_;
  FrameBodies bodies_;
  unsigned char header_[4] = {};
  std::size_t headerFill_ = 0;
  std::size_t bodyLength_ = 0;
  bool inBody_ = false;
  std::string body_;
  // Complete frames, in one of the two lists as the reader's bodies setting says.
  std::deque<Json::Value> values_;
  std::deque<std::string> texts_;
  FrameStatus error_ = FrameStatus::NeedMore;
};

// Parses one JSON object strictly (no trailing text, no comments, bounded depth).
// False when the text is not exactly one JSON object.
bool parseJsonObject(const std::string& text, Json::Value& out);
bool parseJsonObject(const char* text, std::size_t size, Json::Value& out);

}  // namespace selvo::protocol
