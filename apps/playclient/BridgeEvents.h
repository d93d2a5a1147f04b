// The play-game bridge's event texts, as the host hands them to the core: a compact
// object with "command" and, where it has them, "ret_code" and "ret_msg". Room data and
// messages travel in "ret_msg" as text of their own, written with the styled writer as
// the game writes its requests.
#pragma once

#include <json/value.h>

#include <string>

namespace selvo::playclient {

// "googlelogin" / "googlelogout" with the result code ("0" done, "1" failed).
std::string resultEvent(const char* command, bool ok);
std::string errorEvent(const std::string& message);
// "onsetdata" whose room data is the object given (it must hold "setdatacom").
std::string setDataEvent(const Json::Value& data);
std::string setDataEvent(const char* setdatacom);
// "onmessage" carrying the opponent's text as it was sent.
std::string messageEvent(const std::string& text);
// "onmessage" carrying an object of the host's own (the opponent's "sendmydata").
std::string messageEvent(const Json::Value& message);

}  // namespace selvo::playclient
