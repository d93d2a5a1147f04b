#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace selvo::protocol {

// A "send" request read straight from its frame body, without a JSON tree: room
// messages are nearly all of a service's traffic, and building and walking a tree for
// each costs more than the rest of the relay. The message text stays as the JSON string
// it arrived as, so it can be spliced into the event as it is.
struct SendRequest {
  std::optional<std::int64_t> id;
  bool reliable = true;
  // The text's JSON string, quotes included; only plain characters and two-character
  // escapes, so it is valid JSON wherever it is put.
  std::string_view textJson;
};

// The request when the body is certainly a well-formed send request of the ordinary
// shape: one flat object whose values are strings, booleans or integers, "op" "send" and
// a "text" no longer than the room message cap. Anything else, valid or not, is empty:
// the caller then parses the body in full and applies the general rules.
std::optional<SendRequest> readSendRequest(std::string_view body);

}  // namespace selvo::protocol
