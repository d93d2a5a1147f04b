#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "services/playd/store/Store.h"

namespace selvo::playd {

class ClientLink;
class Room;

// A signed-in player. It outlives its connection for the resume window: reliable events
// meant for it meanwhile are kept and handed over when it resumes.
struct Session {
  using Clock = std::chrono::steady_clock;

  std::string token;
  Account account;
  std::string address;
  ClientLink* link = nullptr;  // null while the player is away
  Clock::time_point awaySince;
  std::shared_ptr<Room> room;
  std::int64_t ticket = 0;  // a waiting match ticket, 0 for none
  Clock::time_point ticketSince;
  bool botAsked = false;  // a bot was launched for the current ticket
  bool isBot = false;
  std::vector<std::string> heldFrames;
  std::size_t heldBytes = 0;
  // More reliable frames came for the absent player than can be held: its stream has a
  // gap, so it cannot resume, and the service ends it at the next tick.
  bool heldOverflow = false;

  static constexpr std::size_t kHeldBytesLimit = 256 * 1024;

  void deliver(std::string frame, bool reliable);
  void attach(ClientLink& newLink);
};

}  // namespace selvo::playd
