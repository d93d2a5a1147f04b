#pragma once

#include <json/value.h>

#include <string>

namespace selvo::protocol {

// The compact JSON text of a value, as it travels inside a frame.
std::string compactJson(const Json::Value& value);

// A whole frame: the four-byte big-endian length, then the compact JSON body.
std::string encodeFrame(const Json::Value& value);
std::string encodeFrameBody(const std::string& body);

}  // namespace selvo::protocol
