#pragma once

#include <json/value.h>

#include <string>
#include <string_view>

namespace selvo::protocol {

// The compact JSON text of a value, as it travels inside a frame.
std::string compactJson(const Json::Value& value);

// A whole frame: the four-byte big-endian length, then the compact JSON body.
std::string encodeFrame(const Json::Value& value);
std::string encodeFrameBody(const std::string& body);

// For frames written by hand on hot paths, where a JSON tree per frame costs more than
// the relay itself: beginFrame() holds room for the header, the body is appended, and
// endFrame() writes its length.
std::string beginFrame(std::size_t bodyBytesExpected);
void endFrame(std::string& frame);
// Appends text as a JSON string, quotes included, escaped as the compact writer does.
void appendJsonString(std::string& out, std::string_view text);

}  // namespace selvo::protocol
