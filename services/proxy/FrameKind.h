#pragma once

#include <string>

namespace selvo::proxy {

// Whether a frame body is an unreliable room message: a "send" request with "reliable":
// false on the way up, a "message" event with "reliable": false on the way down. Anything
// else, unreadable bodies included, counts as reliable and is never dropped.
bool isUnreliableUp(const std::string& body);
bool isUnreliableDown(const std::string& body);

}  // namespace selvo::proxy
