/*
 * Wraps the JSON library so that bad text or a wrong type comes back as a return value. The
 * getters test for an object first, because the library's member access raises an error on other
 * types such as arrays or numbers.
 */
#include "core/util/JsonAccess.h"

namespace json {

bool parse(const std::string& text, Json::Value& out) {
  out = Json::Value();
  Json::Reader reader;
  try {
    if (reader.parse(text, out, false)) return true;
  } catch (const std::exception&) {
    // The reader throws when arrays or objects nest beyond its depth limit.
  }
  // A failed parse can leave part of the text in out, so it is cleared again.
  out = Json::Value();
  return false;
}

std::optional<std::string> getString(const Json::Value& object, const char* key) {
  if (!object.isObject()) return std::nullopt;
  const Json::Value* member = object.find(key, key + std::char_traits<char>::length(key));
  if (!member || member->isNull()) return std::string();
  if (!member->isString()) return std::nullopt;
  return member->asString();
}

int64_t getInt64(const Json::Value& object, const char* key, int64_t fallback) {
  if (!object.isObject()) return fallback;
  const Json::Value& member = object[key];
  return member.isInt64() ? static_cast<int64_t>(member.asInt64()) : fallback;
}

int getInt(const Json::Value& object, const char* key, int fallback) {
  if (!object.isObject()) return fallback;
  const Json::Value& member = object[key];
  // A missing key reads as null, which is no int, and 5000000000 does not fit one, so both give
  // the fallback.
  return member.isInt() ? member.asInt() : fallback;
}

}  // namespace json
