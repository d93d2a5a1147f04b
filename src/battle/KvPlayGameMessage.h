// The one request the game sends to the host's play-game service: a JSON object whose
// "command" names the request, written with the styled writer and handed to the host.
// Main thread only; every caller treats it as fire-and-forget.
#pragma once

#include <json/json.h>

namespace selvo {

// The result code of a request the host could not answer.
constexpr const char* kPlayGameNoHost = "50001";

// The host's JSON answer; {"ret_code": "50001"} when there is no host method, no answer,
// or the answer is not a JSON object.
Json::Value kvPlayGameMessage(const Json::Value& request);

}  // namespace selvo
