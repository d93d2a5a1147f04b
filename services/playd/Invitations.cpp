#include "services/playd/Invitations.h"

#include <algorithm>

namespace selvo::playd {

const Invitation& InvitationBook::add(const Account& from, const Account& to,
                                      Clock::time_point now) {
  open_.push_back({nextId_++, from, to, now + lifetime_});
  return open_.back();
}

std::optional<Invitation> InvitationBook::take(std::int64_t id, const std::string& inviteeId) {
  const auto found = std::find_if(open_.begin(), open_.end(), [&](const Invitation& invitation) {
    return invitation.id == id && invitation.to.id == inviteeId;
  });
  if (found == open_.end()) return std::nullopt;
  Invitation taken = *found;
  open_.erase(found);
  return taken;
}

std::vector<Invitation> InvitationBook::expire(Clock::time_point now) {
  std::vector<Invitation> expired;
  const auto past = std::stable_partition(open_.begin(), open_.end(),
                                          [&](const Invitation& i) { return i.expires > now; });
  expired.assign(past, open_.end());
  open_.erase(past, open_.end());
  return expired;
}

std::vector<Invitation> InvitationBook::addressedTo(const std::string& inviteeId) const {
  std::vector<Invitation> found;
  for (const Invitation& invitation : open_)
    if (invitation.to.id == inviteeId) found.push_back(invitation);
  return found;
}

}  // namespace selvo::playd
