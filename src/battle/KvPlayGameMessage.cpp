/*
 * Sends a JSON request to the host as text and parses the reply, so callers get an object back
 * even when the reply is empty or malformed.
 */
#include "battle/KvPlayGameMessage.h"

#include <string>

#include "core/util/JsonAccess.h"
#include "host/HostCalls.h"

namespace selvo {

Json::Value kvPlayGameMessage(const Json::Value& request) {
  Json::StyledWriter writer;
  const std::string answer = host::platform()->kvPlayGameMessage(writer.write(request));
  Json::Value result;
  if (json::parse(answer, result) && result.isObject()) return result;
  result = Json::Value(Json::objectValue);
  result["ret_code"] = kPlayGameNoHost;
  return result;
}

}  // namespace selvo
