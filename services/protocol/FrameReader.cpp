#include "services/protocol/FrameReader.h"

#include <json/reader.h>

#include <algorithm>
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
    builder.settings_["stackLimit"] = kJsonDepthLimit;
    return std::unique_ptr<Json::CharReader>(builder.newCharReader());
  }();
  return *reader;
}

}  // namespace

bool parseJsonObject(const std::string& text, Json::Value& out) {
  Json::CharReader* reader = &strictReader();
  std::string errors;
  Json::Value value;
  // JsonCpp throws when the depth limit is hit; that is bad input like any other.
  try {
    if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors)) return false;
  } catch (const std::exception&) {
    return false;
  }
  if (!value.isObject()) return false;
  out = std::move(value);
  return true;
}

FrameReader::FrameReader(std::size_t cap) : cap_(cap) {}

void FrameReader::feed(const char* data, std::size_t size) {
  while (size > 0 && !broken()) {
    if (!inBody_) {
      header_[headerFill_++] = static_cast<unsigned char>(*data);
      ++data;
      --size;
      if (headerFill_ < kFrameHeaderBytes) continue;
      headerFill_ = 0;
      bodyLength_ = (std::size_t{header_[0]} << 24) | (std::size_t{header_[1]} << 16) |
                    (std::size_t{header_[2]} << 8) | std::size_t{header_[3]};
      if (bodyLength_ > cap_) {
        error_ = FrameStatus::Oversized;
        return;
      }
      inBody_ = true;
      body_.clear();
      body_.reserve(bodyLength_);
      if (bodyLength_ == 0) finishBody();
      continue;
    }
    const std::size_t take = std::min(size, bodyLength_ - body_.size());
    body_.append(data, take);
    data += take;
    size -= take;
    if (body_.size() == bodyLength_) finishBody();
  }
}

void FrameReader::finishBody() {
  inBody_ = false;
  Json::Value value;
  if (!parseJsonObject(body_, value)) {
    error_ = FrameStatus::NotJsonObject;
    return;
  }
  frames_.push_back(std::move(value));
  body_.clear();
}

FrameResult FrameReader::next() {
  FrameResult result;
  if (!frames_.empty()) {
    result.status = FrameStatus::Frame;
    result.value = std::move(frames_.front());
    frames_.pop_front();
    return result;
  }
  result.status = error_;
  return result;
}

}  // namespace selvo::protocol
