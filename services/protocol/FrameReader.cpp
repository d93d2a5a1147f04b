/*
 * Cuts an incoming byte stream into length-prefixed bodies and queues each as a JSON object or as
 * plain text. feed() switches between filling the header and gathering the body, takeBody() queues
 * a finished body, and next() hands them out in arrival order. An error stops feed() for good but
 * leaves earlier frames queued, so the owner still gets those before the error. No lock guards
 * this state, so a reader serves one thread at a time.
 */
#include "services/protocol/FrameReader.h"

#include <json/reader.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "services/protocol/Limits.h"

namespace selvo::protocol {

const char* frameStatusName(FrameStatus status) {
  switch (status) {
    case FrameStatus::Frame: return "frame";
    case FrameStatus::NeedMore: return "need_more";
    case FrameStatus::Oversized: return "oversized";
    case FrameStatus::NotJsonObject: return "not_json_object";
  }
  return "unknown";
}

namespace {

// Made once per thread: building a reader for every frame cost a tenth of the service's
// time under load, and one reader must not serve two threads at once.
Json::CharReader& strictReader() {
  thread_local const std::unique_ptr<Json::CharReader> reader = [] {
    Json::CharReaderBuilder builder;
    Json::CharReaderBuilder::strictMode(&builder.settings_);
    // Has to come after strictMode(), which writes a stackLimit of its own.
    builder.settings_["stackLimit"] = kJsonDepthLimit;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return *reader;
}

}  // namespace

bool parseJsonObject(const std::string& text, Json::Value& out) {
  return parseJsonObject(text.data(), text.size(), out);
}

bool parseJsonObject(const char* text, std::size_t size, Json::Value& out) {
  Json::CharReader* reader = &strictReader();
  std::string errors;
  Json::Value value;
  // JsonCpp throws when the depth limit is hit; that is bad input like any other.
  try {
    if (!reader->parse(text, text + size, &value, &errors)) return false;
  } catch (const std::exception&) {
    return false;
  }
  // Strict parsing also lets an array through, hence this check. out is assigned only after it, so
  // a failed call leaves the caller's value as it was.
  if (!value.isObject()) return false;
  out = std::move(value);
  return true;
}

FrameReader::FrameReader(std::size_t cap, FrameBodies bodies) : cap_(cap), bodies_(bodies) {}

void FrameReader::feed(const char* data, std::size_t size) {
  while (size > 0 && !broken()) {
    if (!inBody_) {
      const std::size_t take = std::min(size, kFrameHeaderBytes - headerFill_);
      std::memcpy(header_ + headerFill_, data, take);
      headerFill_ += take;
      data += take;
      size -= take;
      if (headerFill_ < kFrameHeaderBytes) return;
      headerFill_ = 0;
      // Each byte is widened before the shift, since a high first byte would overflow an int.
      // Bytes 0, 0, 1, 2 give 258.
      bodyLength_ = (std::size_t{header_[0]} << 24) | (std::size_t{header_[1]} << 16) |
                    (std::size_t{header_[2]} << 8) | std::size_t{header_[3]};
      if (bodyLength_ > cap_) {
        error_ = FrameStatus::Oversized;
        return;
      }
      inBody_ = true;
      body_.clear();
      // An empty body is finished here, because the loop ends when no bytes are left. Parsed mode
      // then breaks the stream, as empty text is no JSON object; Text mode queues an empty string.
      if (bodyLength_ == 0) takeBody(data, 0);
      continue;
    }
    // A body that lies whole in this piece is parsed where it is, without a copy.
    if (body_.empty() && size >= bodyLength_) {
      takeBody(data, bodyLength_);
      data += bodyLength_;
      size -= bodyLength_;
      continue;
    }
    // Stops at the body's end, so the first bytes of a following frame stay in data for the next
    // round.
    const std::size_t take = std::min(size, bodyLength_ - body_.size());
    if (body_.empty()) body_.reserve(bodyLength_);
    body_.append(data, take);
    data += take;
    size -= take;
    if (body_.size() == bodyLength_) takeBody(body_.data(), body_.size());
  }
}

void FrameReader::takeBody(const char* text, std::size_t size) {
  inBody_ = false;
  if (bodies_ == FrameBodies::Text) {
    texts_.emplace_back(text, size);
  } else {
    Json::Value value;
    if (!parseJsonObject(text, size, value)) {
      error_ = FrameStatus::NotJsonObject;
      return;
    }
    values_.push_back(std::move(value));
  }
  // Comes last because text may point into body_.
  body_.clear();
}

FrameResult FrameReader::next() {
  FrameResult result;
  if (!values_.empty()) {
    result.status = FrameStatus::Frame;
    result.value.swap(values_.front());
    values_.pop_front();
  } else if (!texts_.empty()) {
    result.status = FrameStatus::Frame;
    result.text.swap(texts_.front());
    texts_.pop_front();
  } else {
    // error_ is NeedMore while the stream is whole, so this covers both waiting and broken.
    result.status = error_;
  }
  return result;
}

}  // namespace selvo::protocol
