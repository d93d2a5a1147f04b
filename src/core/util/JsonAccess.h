// Checked reading of JSON that comes from outside (the host, the opponent, the save and
// cloud records): nothing here throws, whatever the text or the types inside it.
#pragma once

#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

namespace json {

// False, with `out` null, when the text is not one JSON value or nests too deeply.
bool parse(const std::string& text, Json::Value& out);
// The member as text: "" when it is absent or null, nothing when it has another type
// or `object` is not an object.
std::optional<std::string> getString(const Json::Value& object, const char* key);
// The member as an integer: the fallback when absent, not an object, or not integral.
int64_t getInt64(const Json::Value& object, const char* key, int64_t fallback);
// The same for a 32-bit member: a number beyond the int range gives the fallback too.
int getInt(const Json::Value& object, const char* key, int fallback);

}  // namespace json
