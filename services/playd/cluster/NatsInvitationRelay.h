#pragma once

#include <string>

#include "services/playd/cluster/InvitationRelay.h"
#include "services/playd/cluster/JobThreads.h"
#include "services/playd/cluster/NatsConnection.h"

namespace selvo::playd {

// Invitations between nodes over NATS: an invitation is announced to every node, and an
// answer is a request to the node the invitation came from, which makes the room and
// answers once the invitee's place is held there. Lives on the service's loop; the
// requests wait on a job thread of their own.
class NatsInvitationRelay final : public InvitationRelay {
 public:
  NatsInvitationRelay(NatsConnection& nats, std::string node, std::string address,
                      InvitationRelayEvents& events);

  bool start();
  void announce(const Invitation& invitation) override;
  void answer(const Invitation& copy, bool accept, const std::string& tokenHash,
              Answered done) override;

 private:
  void onInvitation(const std::string& data);
  void onAnswer(const std::string& data, const std::string& reply);

  NatsConnection& nats_;
  std::string node_;
  std::string address_;
  InvitationRelayEvents& events_;
  // Last: joined first, so no job outlives what it uses.
  JobThreads jobs_;
};

}  // namespace selvo::playd
