/*
 * Turns JSON values or ready-made text into frames. The length is known only once the body is
 * written, so beginFrame() leaves a gap in front and endFrame() fills it; encodeFrame() and
 * encodeFrameBody() wrap that pair.
 */
#include "services/protocol/FrameWriter.h"

#include <json/writer.h>

#include <cstdint>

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

std::string beginFrame(std::size_t bodyBytesExpected) {
  std::string frame;
  frame.reserve(kFrameHeaderBytes + bodyBytesExpected);
  frame.append(kFrameHeaderBytes, '\0');
  return frame;
}

void endFrame(std::string& frame) {
  // The frame must still begin with the gap from beginFrame(): a shorter string would make this
  // subtraction wrap. A body of 258 bytes gives 0, 0, 1, 2.
  const auto length = static_cast<std::uint32_t>(frame.size() - kFrameHeaderBytes);
  frame[0] = static_cast<char>((length >> 24) & 0xff);
  frame[1] = static_cast<char>((length >> 16) & 0xff);
  frame[2] = static_cast<char>((length >> 8) & 0xff);
  frame[3] = static_cast<char>(length & 0xff);
}

std::string encodeFrameBody(const std::string& body) {
  std::string frame = beginFrame(body.size());
  frame += body;
  endFrame(frame);
  return frame;
}

std::string encodeFrame(const Json::Value& value) { return encodeFrameBody(compactJson(value)); }

void appendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += '"';
  // Start of the run not yet copied. For a"b, the quote at 1 flushes a, plain becomes 2, and b is
  // copied after the loop.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text, plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xf];
    }
  }
  out.append(text, plain, text.size() - plain);
  out += '"';
}

}  // namespace selvo::protocol
