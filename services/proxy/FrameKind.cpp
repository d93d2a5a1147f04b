/*
 * Parses a frame body as a JSON object and checks its name field and "reliable" flag, the
 * direction deciding which key and name are expected.
 */
#include "services/proxy/FrameKind.h"

#include "services/protocol/FrameReader.h"
#include "services/protocol/Messages.h"

namespace selvo::proxy {

namespace {

// Name and flag must both match: a "send" with "reliable" true gives false.
bool isUnreliable(const std::string& body, const char* nameKey, const char* name) {
  Json::Value object;
  if (!protocol::parseJsonObject(body, object)) return false;
  return protocol::stringField(object, nameKey).value_or("") == name &&
         protocol::boolField(object, "reliable") == false;
}

}  // namespace

bool isUnreliableUp(const std::string& body) {
  return isUnreliable(body, "op", protocol::op::kSend);
}

bool isUnreliableDown(const std::string& body) {
  return isUnreliable(body, "ev", protocol::ev::kMessage);
}

}  // namespace selvo::proxy
