#include "services/protocol/FrameWriter.h"

#include <json/writer.h>

#include "services/protocol/Limits.h"

namespace selvo::protocol {

std::string compactJson(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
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
