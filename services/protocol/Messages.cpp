/*
 * Builds the common fields of requests, replies and events, to which callers add their own, and
 * reads single fields back by exact type through member().
 */
#include "services/protocol/Messages.h"

namespace selvo::protocol {

Json::Value makeRequest(const char* name, std::int64_t id) {
  Json::Value request(Json::objectValue);
  request["op"] = name;
  request["id"] = Json::Int64{id};
  return request;
}

Json::Value makeReply(std::int64_t id, bool ok, const std::string& error) {
  Json::Value reply(Json::objectValue);
  reply["re"] = Json::Int64{id};
  reply["ok"] = ok;
  // The error text is dropped when ok is true.
  if (!ok) reply["error"] = error;
  return reply;
}

Json::Value makeEvent(const char* name, std::int64_t seq) {
  Json::Value event(Json::objectValue);
  event["ev"] = name;
  event["seq"] = Json::Int64{seq};
  return event;
}

namespace {
const Json::Value* member(const Json::Value& object, const char* key) {
  // JsonCpp's find() does not accept arrays, strings or numbers, so those count as having no such
  // field.
  if (!object.isObject()) return nullptr;
  return object.find(key, key + std::char_traits<char>::length(key));
}
}  // namespace

std::optional<std::string> stringField(const Json::Value& object, const char* key) {
  const Json::Value* value = member(object, key);
  // The type is checked first because asString() would turn a number or a bool into text.
  if (value == nullptr || !value->isString()) return std::nullopt;
  return value->asString();
}

std::optional<std::string_view> stringViewField(const Json::Value& object, const char* key) {
  const Json::Value* value = member(object, key);
  const char* begin = nullptr;
  const char* end = nullptr;
  if (value == nullptr || !value->isString() || !value->getString(&begin, &end))
    return std::nullopt;
  // The length comes from the two pointers, so a zero byte inside the text does not cut it short.
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

std::optional<std::int64_t> intField(const Json::Value& object, const char* key) {
  const Json::Value* value = member(object, key);
  // isInt64() judges the value, not its spelling: 5.0 reads as 5, while 5.5 or a number beyond 64
  // bits gives empty.
  if (value == nullptr || !value->isInt64()) return std::nullopt;
  return value->asInt64();
}

std::optional<bool> boolField(const Json::Value& object, const char* key) {
  const Json::Value* value = member(object, key);
  if (value == nullptr || !value->isBool()) return std::nullopt;
  return value->asBool();
}

}  // namespace selvo::protocol
