/*
 * Answers sign-in requests on the spot through the native callback and queues the other requests
 * until takeRequests hands them over.
 */
#include "apps/sim/RoomPlatform.h"

#include <json/json.h>

#include "core/util/JsonAccess.h"
#include "host/callbacks/HostCallbacks.h"

namespace selvo {

std::string RoomPlatform::kvPlayGameMessage(const std::string& request) {
  RecordingPlatform::kvPlayGameMessage(request);
  Json::Value parsed;
  // Text that does not parse, or has no command, gives an empty command and is queued like other
  // requests.
  const std::string command =
      json::parse(request, parsed) ? json::getString(parsed, "command").value_or("") : "";
  // The service answers through the callback, never through the call's result.
  if (command == "googlelogin") {
    host::NativeKvPlayGameMessageEnd(R"({"command":"googlelogin","ret_code":"0"})");
  } else {
    m_requests.push_back(request);
  }
  return R"({"ret_code":"0"})";
}

std::vector<std::string> RoomPlatform::takeRequests() {
  std::vector<std::string> out;
  out.swap(m_requests);
  return out;
}

}  // namespace selvo
