/*
 * Writes the bridge's event texts; the public functions all end in event(), which puts a command
 * and one string value into an object. Structured data is turned into styled text first, so it
 * sits in the outer object as a string and needs a second parse.
 */
#include "apps/playclient/BridgeEvents.h"

#include <json/writer.h>

#include "services/protocol/FrameWriter.h"

namespace selvo::playclient {

namespace {

std::string event(const char* command, const char* key, const std::string& value) {
  Json::Value out(Json::objectValue);
  out["command"] = command;
  out[key] = value;
  return protocol::compactJson(out);
}

std::string styled(const Json::Value& value) { return Json::StyledWriter().write(value); }

}  // namespace

std::string resultEvent(const char* command, bool ok) {
  return event(command, "ret_code", ok ? "0" : "1");
}

std::string errorEvent(const std::string& message) { return event("onerror", "ret_msg", message); }

std::string setDataEvent(const Json::Value& data) {
  return event("onsetdata", "ret_msg", styled(data));
}

// A std::string must come here as c_str(): passed as it is, it would convert to a Json::Value and
// pick the other overload, leaving no "setdatacom".
std::string setDataEvent(const char* setdatacom) {
  Json::Value data(Json::objectValue);
  data["setdatacom"] = setdatacom;
  return setDataEvent(data);
}

std::string messageEvent(const std::string& text) { return event("onmessage", "ret_msg", text); }

std::string messageEvent(const Json::Value& message) { return messageEvent(styled(message)); }

}  // namespace selvo::playclient
