/*
 * Keeps the open invitations in one list, in the order they were added, each with its own number
 * and deadline. Taking one removes it, so it can be answered only once. Deadlines take effect only
 * when expire is called.
 */
#include "services/playd/Invitations.h"

#include <algorithm>

namespace selvo::playd {

const Invitation& InvitationBook::add(const Account& from, const Account& to,
                                      Clock::time_point now) {
  Invitation invitation;
  invitation.id = nextId_++;
  invitation.from = from;
  invitation.to = to;
  invitation.expires = now + lifetime_;
  open_.push_back(std::move(invitation));
  // The reference points into the book's own list, so use it before the book changes again.
  return open_.back();
}

const Invitation& InvitationBook::addCopy(Invitation copy, Clock::time_point now) {
  // The number and deadline the copy came with are replaced by this book's own; its other fields
  // stay.
  copy.id = nextId_++;
  copy.expires = now + lifetime_;
  open_.push_back(std::move(copy));
  return open_.back();
}

std::optional<Invitation> InvitationBook::takeFor(std::int64_t id, const Account& invitee) {
  const auto found = std::find_if(open_.begin(), open_.end(), [&](const Invitation& invitation) {
    return invitation.id == id && invitation.remoteId == 0 &&
           (invitation.to.id == invitee.id ||
            (invitation.to.id.empty() && invitation.to.name == invitee.name));
  });
  if (found == open_.end()) return std::nullopt;
  Invitation taken = *found;
  // An invitation made by name alone has no account id, so the invitee's account is filled in
  // here.
  taken.to = invitee;
  open_.erase(found);
  return taken;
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
  // An invitation whose deadline equals now counts as expired. The partition is stable, so both
  // groups keep their order.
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
