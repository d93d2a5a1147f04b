/*
 * Converts tickets, claims and node announcements to compact JSON and back, and hashes transfer
 * tokens. Ticket records carry a "kind" that each ticket decoder checks first, so once a claim or
 * a withdrawal is written over an open ticket, decodeOpenTicket() no longer accepts the value.
 * Announcements have no kind and are recognised by a non-empty node name. Decoders report bad
 * input as an empty optional, and the field names must stay the same on both sides.
 */
#include "services/playd/cluster/TicketRecord.h"

#include <json/value.h>
#include <openssl/evp.h>

#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

constexpr const char* kOpen = "open";
constexpr const char* kClaim = "claim";
constexpr const char* kWithdrawn = "withdrawn";

// Parses the text and passes it on only if its kind matches; a missing or non-string kind reads as
// "" and so matches none of the three kinds above.
std::optional<Json::Value> recordOfKind(const std::string& text, const char* kind) {
  Json::Value value;
  if (!proto::parseJsonObject(text, value)) return std::nullopt;
  if (proto::stringField(value, "kind").value_or("") != kind) return std::nullopt;
  return value;
}

}  // namespace

std::string encodeOpenTicket(const OpenTicket& ticket) {
  Json::Value value(Json::objectValue);
  value["kind"] = kOpen;
  // Key and revision are written only when set, which is why decodeOpenTicket() treats them as
  // optional and falls back to "" and 0, the same values an unset ticket has.
  if (!ticket.key.empty()) value["key"] = ticket.key;
  if (ticket.revision != 0) value["revision"] = Json::UInt64{ticket.revision};
  value["node"] = ticket.node;
  value["address"] = ticket.address;
  value["account"] = ticket.account.id;
  value["name"] = ticket.account.name;
  value["since"] = Json::Int64{ticket.since};
  value["expires"] = Json::Int64{ticket.expires};
  return proto::compactJson(value);
}

std::optional<OpenTicket> decodeOpenTicket(const std::string& text) {
  const std::optional<Json::Value> value = recordOfKind(text, kOpen);
  if (!value) return std::nullopt;
  OpenTicket ticket;
  const auto node = proto::stringField(*value, "node");
  const auto address = proto::stringField(*value, "address");
  const auto account = proto::stringField(*value, "account");
  const auto name = proto::stringField(*value, "name");
  const auto since = proto::intField(*value, "since");
  const auto expires = proto::intField(*value, "expires");
  // One missing field rejects the whole ticket, since a ticket without its times could not be
  // ordered or expired.
  if (!node || !address || !account || !name || !since || !expires) return std::nullopt;
  ticket.key = proto::stringField(*value, "key").value_or("");
  const auto revision = proto::intField(*value, "revision");
  // Negative revisions become 0 before the cast; otherwise -1 would turn into
  // 18446744073709551615.
  ticket.revision = revision && *revision > 0 ? static_cast<std::uint64_t>(*revision) : 0;
  ticket.node = *node;
  ticket.address = *address;
  ticket.account = {*account, *name};
  ticket.since = *since;
  ticket.expires = *expires;
  return ticket;
}

std::string encodeClaim(const TicketClaim& claim) {
  Json::Value value(Json::objectValue);
  value["kind"] = kClaim;
  value["node"] = claim.node;
  value["account"] = claim.account.id;
  value["name"] = claim.account.name;
  value["token_hash"] = claim.tokenHash;
  return proto::compactJson(value);
}

std::optional<TicketClaim> decodeClaim(const std::string& text) {
  const std::optional<Json::Value> value = recordOfKind(text, kClaim);
  if (!value) return std::nullopt;
  const auto node = proto::stringField(*value, "node");
  const auto account = proto::stringField(*value, "account");
  const auto name = proto::stringField(*value, "name");
  const auto hash = proto::stringField(*value, "token_hash");
  // An empty hash is refused as well as a missing one, because transferTokenHash() returns "" on
  // failure and a claim must not carry that as its token.
  if (!node || !account || !name || !hash || hash->empty()) return std::nullopt;
  return TicketClaim{*node, {*account, *name}, *hash};
}

std::string withdrawnTicket() {
  Json::Value value(Json::objectValue);
  // The kind is the whole message: a withdrawn ticket has no other fields, so neither decoder
  // above takes it.
  value["kind"] = kWithdrawn;
  return proto::compactJson(value);
}

std::string encodePresence(const NodePresence& presence) {
  Json::Value value(Json::objectValue);
  value["node"] = presence.node;
  value["address"] = presence.address;
  value["rooms"] = Json::UInt64{presence.rooms};
  Json::Value& players = value["players"] = Json::Value(Json::arrayValue);
  // Players past the cap are left out without an error: with 4500 online, the first 4000 are sent.
  // The room count is not affected.
  for (std::size_t i = 0; i < presence.players.size() && i < kMaxPresencePlayers; ++i) {
    Json::Value player(Json::objectValue);
    player["id"] = presence.players[i].id;
    player["name"] = presence.players[i].name;
    players.append(player);
  }
  return proto::compactJson(value);
}

std::optional<std::size_t> roomCount(const Json::Value& message) {
  const std::optional<std::int64_t> rooms = proto::intField(message, "rooms");
  // A negative count is refused here because the cast to size_t would make it enormous.
  if (!rooms || *rooms < 0) return std::nullopt;
  return static_cast<std::size_t>(*rooms);
}

std::optional<NodePresence> decodePresence(const std::string& text) {
  Json::Value value;
  if (!proto::parseJsonObject(text, value)) return std::nullopt;
  const auto node = proto::stringField(value, "node");
  if (!node || node->empty()) return std::nullopt;
  NodePresence presence;
  presence.node = *node;
  presence.address = proto::stringField(value, "address").value_or("");
  // Only the node name is required. A missing address becomes "" and a missing or negative room
  // count becomes 0, so the announcement still counts.
  presence.rooms = roomCount(value).value_or(0);
  // On a non-const Json::Value, operator[] adds a null member when the name is absent, so a
  // missing list fails isArray() and yields a presence without players.
  const Json::Value& players = value["players"];
  if (!players.isArray()) return presence;
  // The cap is applied again on reading, so a longer list from another sender cannot grow the
  // result. It counts array entries, including the ones skipped below.
  for (Json::ArrayIndex i = 0; i < players.size() && i < kMaxPresencePlayers; ++i) {
    const auto id = proto::stringField(players[i], "id");
    const auto name = proto::stringField(players[i], "name");
    if (id && name && !id->empty()) presence.players.push_back({*id, *name});
  }
  return presence;
}

// A ticket since 1000 with key "b" comes before one since 2000 with key "a"; if both are since
// 1000, "a" comes first. Equal tickets give false both ways, which keeps this a strict order that
// sorting can use.
bool waitedLonger(const OpenTicket& a, const OpenTicket& b) {
  if (a.since != b.since) return a.since < b.since;
  return a.key < b.key;
}

std::string transferTokenHash(const std::string& token) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(token.data(), token.size(), digest, &size, EVP_sha256(), nullptr) != 1) return {};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // High half first: the byte 0xa7 becomes "a7". SHA-256 gives 32 bytes, so the result has 64
    // characters.
    hex.push_back(kHex[digest[i] >> 4]);
    hex.push_back(kHex[digest[i] & 0xf]);
  }
  return hex;
}

}  // namespace selvo::playd
