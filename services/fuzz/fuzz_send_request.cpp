// The fast reader of room messages against the strict parser: whatever the fast path
// accepts, the full parser must accept too and read the same op, text, id and
// reliability from it, or the two paths of one connection would obey different rules.
#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "services/protocol/FrameReader.h"
#include "services/protocol/Limits.h"
#include "services/protocol/Messages.h"
#include "services/protocol/SendRequest.h"

namespace {

void check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  const std::optional<selvo::protocol::SendRequest> fast = selvo::protocol::readSendRequest(body);
  if (!fast) return 0;

  Json::Value full;
  check(selvo::protocol::parseJsonObject(body, full));
  check(full["op"].isString() && full["op"].asString() == selvo::protocol::op::kSend);

  // The spliced text must itself be one valid JSON string with the same content.
  Json::Value wrapped;
  check(selvo::protocol::parseJsonObject("{\"t\":" + std::string(fast->textJson) + "}", wrapped));
  check(full["text"].isString() && wrapped["t"].asString() == full["text"].asString());
  check(full["text"].asString().size() <= selvo::protocol::kRoomMessageCap);

  if (full.isMember("reliable")) {
    check(full["reliable"].isBool() && full["reliable"].asBool() == fast->reliable);
  } else {
    check(fast->reliable);
  }
  check(fast->id.has_value() == full.isMember("id"));
  if (fast->id) check(full["id"].isInt64() && full["id"].asInt64() == *fast->id);
  return 0;
}
