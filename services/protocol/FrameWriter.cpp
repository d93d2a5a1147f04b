#include "services/protocol/FrameWriter.h"

#include <json/writer.h>

#include "services/protocol/Limits.h"

namespace selvo::protocol {

std::string compactJson(const Json::Value& value) {
  // Set up once per thread: a builder for every frame was a tenth of the service's time.
  thread_local const Json::StreamWriterBuilder builder = [] {
    Json::StreamWriterBuilder made;
    made["indentation"] = "";
    made["emitUTF8"] = true;
    return made;
  }();
  return Json::writeString(builder, value);
}

std::string encodeFrameBody(const std::string& body) {
  const auto length = static_cast<std::uint32_t>(body.size());
  std::string frame;
  frame.reserve(kFrameHeaderBytes + body.size());
  frame.push_back(static_cast<char>((length >> 24) & 0xff));
  frame.push_back(static_cast<char>((length >> 16) & 0xff));
  frame.push_back(static_cast<char>((length >> 8) & 0xff));
  frame.push_back(static_cast<char>(length & 0xff));
  frame += body;
  return frame;
}

std::string encodeFrame(const Json::Value& value) { return encodeFrameBody(compactJson(value)); }

}  // namespace selvo::protocol
