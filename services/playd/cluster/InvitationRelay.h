#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "services/playd/Invitations.h"

namespace selvo::playd {

// What other nodes tell the service about invitations.
class InvitationRelayEvents {
 public:
  virtual ~InvitationRelayEvents() = default;
  // Another node's invitation, for an account id or a display name that may be online here.
  virtual void invitedElsewhere(const Invitation& invitation) = 0;
  // The invitee, on another node, answered one of this node's invitations. On an
  // accept the room is made here, with a place for the invitee held for the token whose
  // hash is given. An error text, or null.
  virtual const char* answeredElsewhere(std::int64_t invitation, const Account& invitee,
                                        bool accept, const std::string& tokenHash) = 0;
};

// Invitations between the nodes of a cluster. The service keeps its own invitations and
// copies of other nodes' ones; the relay carries them and the answers.
class InvitationRelay {
 public:
  // The answer's outcome: null for done, else the inviter's node's error text.
  using Answered = std::function<void(const char* error)>;

  virtual ~InvitationRelay() = default;
  // Tells the other nodes of an invitation made here.
  virtual void announce(const Invitation& invitation) = 0;
  // Gives the invitee's answer to the node the invitation came from; done runs on the
  // service's loop.
  virtual void answer(const Invitation& copy, bool accept, const std::string& tokenHash,
                      Answered done) = 0;
};

}  // namespace selvo::playd
