#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "services/playd/store/Store.h"

namespace selvo::playd {

struct Invitation {
  std::int64_t id = 0;
  Account from;
  // An invitation sent to other nodes by a display name has no account id yet.
  Account to;
  std::chrono::steady_clock::time_point expires;
  // Set on this node's copy of an invitation made on another node of a cluster.
  std::string node;
  std::string address;
  std::int64_t remoteId = 0;
};

// Invitations waiting for the invitee's answer. Only the invitee can take one, so an id
// guessed by anyone else finds nothing.
class InvitationBook {
 public:
  using Clock = std::chrono::steady_clock;

  explicit InvitationBook(Clock::duration lifetime) : lifetime_(lifetime) {}

  const Invitation& add(const Account& from, const Account& to, Clock::time_point now);
  // A copy of another node's invitation, answered through that node.
  const Invitation& addCopy(Invitation copy, Clock::time_point now);
  // Removes and returns the invitation when it is addressed to that account.
  std::optional<Invitation> take(std::int64_t id, const std::string& inviteeId);
  // As take, for an answer from another node: an invitation sent there by a display name
  // is taken by the player of that name.
  std::optional<Invitation> takeFor(std::int64_t id, const Account& invitee);
  // Invitations past their lifetime, taken out of the book.
  std::vector<Invitation> expire(Clock::time_point now);
  std::vector<Invitation> addressedTo(const std::string& inviteeId) const;

 private:
  Clock::duration lifetime_;
  std::vector<Invitation> open_;
  std::int64_t nextId_ = 1;
};

}  // namespace selvo::playd
