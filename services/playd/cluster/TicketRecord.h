#pragma once

#include <json/value.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/playd/store/Store.h"

namespace selvo::playd {

// A waiting player's ticket as the cluster's bucket and broadcasts carry it. Times are
// Unix milliseconds, so every node orders and expires tickets alike.
struct OpenTicket {
  std::string key;
  std::uint64_t revision = 0;
  std::string node;
  std::string address;  // where players are sent to join this ticket's room
  Account account;
  std::int64_t since = 0;
  std::int64_t expires = 0;
};

// What a node writes over an open ticket to take it: who is coming, and the hash of the
// one-time token they bring, so the token itself never lies in the bucket.
struct TicketClaim {
  std::string node;
  Account account;
  std::string tokenHash;
};

std::string encodeOpenTicket(const OpenTicket& ticket);
// Missing or mistyped fields give nothing; the key and revision are read when present.
std::optional<OpenTicket> decodeOpenTicket(const std::string& text);
std::string encodeClaim(const TicketClaim& claim);
std::optional<TicketClaim> decodeClaim(const std::string& text);
// The value a node writes over its own ticket to take it back.
std::string withdrawnTicket();

// A node's announcement of itself: its name, where players are sent to it, the players
// online on it now, so every node can list the whole cluster's players, and its open
// rooms, so new rooms go where there are fewer.
struct NodePresence {
  std::string node;
  std::string address;
  std::vector<Account> players;
  std::size_t rooms = 0;
};

// The most players one announcement carries (a NATS message is at most 1 MiB).
constexpr std::size_t kMaxPresencePlayers = 4000;

std::string encodePresence(const NodePresence& presence);
// A message's "rooms": nothing when it is missing or not a count.
std::optional<std::size_t> roomCount(const Json::Value& message);
// Nothing without a node; players with a missing or mistyped field are left out, and
// those past kMaxPresencePlayers too.
std::optional<NodePresence> decodePresence(const std::string& text);

// The ticket that waited first; the key breaks ties, so every node agrees.
bool waitedLonger(const OpenTicket& a, const OpenTicket& b);

// SHA-256 of a transfer token, in hex; empty if hashing fails.
std::string transferTokenHash(const std::string& token);

}  // namespace selvo::playd
