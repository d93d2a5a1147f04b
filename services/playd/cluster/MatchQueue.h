#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "services/playd/store/Store.h"

namespace selvo::playd {

// What the shared match queue tells the service. Tickets are the service's own ticket
// numbers; the queue never holds a session.
class MatchQueueEvents {
 public:
  virtual ~MatchQueueEvents() = default;
  // Two tickets of this node are matched; the first waited longer.
  virtual void pairLocal(std::int64_t first, std::int64_t second) = 0;
  // The ticket took a ticket of another node: its player moves there and takes its place
  // in the room with the token.
  virtual void redirect(std::int64_t ticket, const std::string& address,
                        const std::string& token) = 0;
  // A player of another node took this node's ticket; it arrives with the token whose
  // hash is given. The room is made here.
  virtual void claimed(std::int64_t ticket, const Account& claimant,
                       const std::string& tokenHash) = 0;
  // The players online on this node, for the other nodes' lists of who is online.
  virtual std::vector<Account> playersHere() const = 0;
  // The rooms open on this node: new rooms go to nodes with fewer.
  virtual std::size_t roomsHere() const = 0;
};

// The quick-match queue shared by the nodes of a cluster. The service keeps its own
// tickets' timeouts and tells the queue when a ticket ends; the queue decides who plays
// whom, exactly once across the nodes, and answers through MatchQueueEvents.
class MatchQueue {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~MatchQueue() = default;
  // False while the cluster cannot be reached: a new match cannot be made fairly then.
  virtual bool available() const = 0;
  virtual void enqueue(std::int64_t ticket, const Account& account) = 0;
  // The ticket ended here (left, expired, its player gone). A no-op for unknown tickets.
  virtual void cancel(std::int64_t ticket) = 0;
  virtual void tick(Clock::time_point now) = 0;
  // The players online on the other nodes that are alive, as they last announced them.
  virtual std::vector<Account> playersElsewhere() const = 0;
};

}  // namespace selvo::playd
