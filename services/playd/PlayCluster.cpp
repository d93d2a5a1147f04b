// Matches made by a cluster's shared queue: two players of this node, a player of this
// node sent to a room on another, or a player of another node coming to a room here.
#include "services/playd/ClientLink.h"
#include "services/playd/Log.h"
#include "services/playd/PlayService.h"
#include "services/playd/Room.h"
#include "services/playd/cluster/TicketRecord.h"
#include "services/playd/store/CredentialHash.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {
constexpr int kTransferTokenBytes = 24;
}  // namespace

std::shared_ptr<Session> PlayService::sessionWithTicket(std::int64_t ticket) const {
  for (const auto& [token, session] : sessions_)
    if (session->ticket == ticket && !session->room) return session;
  return nullptr;
}

void PlayService::pairLocal(std::int64_t first, std::int64_t second) {
  // News from the cluster that arrives while the service stops makes no room.
  if (shuttingDown_) return;
  const std::shared_ptr<Session> older = sessionWithTicket(first);
  const std::shared_ptr<Session> younger = sessionWithTicket(second);
  if (older && younger) {
    matchMaker_.cancel(*older);
    matchMaker_.cancel(*younger);
    return openRoom(older, younger);
  }
  // One of them stopped waiting meanwhile: the other waits on.
  for (const std::shared_ptr<Session>& waiting : {older, younger})
    if (waiting && queue_ != nullptr) queue_->enqueue(waiting->ticket, waiting->account);
}

void PlayService::redirect(std::int64_t ticket, const std::string& address,
                           const std::string& token) {
  if (shuttingDown_) return;
  // Nobody comes: the room over there ends when its resume window passes.
  if (const std::shared_ptr<Session> session = sessionWithTicket(ticket))
    sendAway(session, address, token);
}

void PlayService::sendAway(const std::shared_ptr<Session>& session, const std::string& address,
                           const std::string& token) {
  if (session->ticket != 0) cancelTicket(*session);
  Json::Value event = proto::makeEvent(proto::ev::kRedirect, 0);
  event["address"] = address;
  event["session"] = token;
  session->deliver(proto::encodeFrame(event), true);
  logLine("session moved account=" + session->account.id + " to " + address);
  // The player goes on over there; a player who is away hears of it on resuming here.
  if (ClientLink* link = session->link) {
    linked_.erase(link);
    sessions_.erase(session->token);
    link->close();
  }
}

std::shared_ptr<Session> PlayService::holdPlace(const Account& newcomer,
                                                const std::string& tokenHash) {
  // The newcomer's session waits for its connection as a dropped one does, so the room
  // ends on its own when nobody arrives within the resume window.
  auto guest = std::make_shared<Session>();
  guest->token = "=" + tokenHash;
  guest->account = newcomer;
  guest->address = "redirect";
  guest->awaySince = now_;
  sessions_[guest->token] = guest;
  logLine("session awaited account=" + newcomer.id);
  return guest;
}

void PlayService::claimed(std::int64_t ticket, const Account& claimant,
                          const std::string& tokenHash) {
  if (shuttingDown_) return;
  const std::shared_ptr<Session> guest = holdPlace(claimant, tokenHash);
  const std::shared_ptr<Session> host = sessionWithTicket(ticket);
  if (!host || host->link == nullptr) {
    Json::Value expired = proto::makeEvent(proto::ev::kMatchExpired, 0);
    expired["ticket"] = Json::Int64{0};
    guest->deliver(proto::encodeFrame(expired), true);
    return;
  }
  matchMaker_.cancel(*host);
  openRoom(host, guest);
}

void PlayService::lookUpElsewhere(ClientLink& link, std::int64_t id, const std::string& token) {
  lookups_.emplace(&link, id);
  ClientLink* waiting = &link;
  directory_->find(transferTokenHash(token), [this, waiting, id](const std::string& address) {
    // The connection may have gone meanwhile; then nobody waits for the answer.
    const auto range = lookups_.equal_range(waiting);
    auto found = range.first;
    while (found != range.second && found->second != id) ++found;
    if (found == range.second) return;
    lookups_.erase(found);
    Json::Value reply = proto::makeReply(
        id, false, address.empty() ? proto::err::kNoSession : proto::err::kElsewhere);
    if (!address.empty()) reply["address"] = address;
    waiting->deliver(proto::encodeFrame(reply), true);
  });
}

bool PlayService::holdsSession(const std::string& tokenHash) const {
  for (const auto& [token, session] : sessions_)
    if (!isTransferKey(token) && !session->heldOverflow && transferTokenHash(token) == tokenHash)
      return true;
  return false;
}

std::shared_ptr<Session> PlayService::takeTransfer(const std::string& token) {
  const auto found = sessions_.find("=" + transferTokenHash(token));
  if (found == sessions_.end()) return nullptr;
  std::shared_ptr<Session> session = found->second;
  sessions_.erase(found);
  session->token = token;
  sessions_[token] = session;
  return session;
}

std::vector<Account> PlayService::playersHere() const { return onlinePlayers(); }

void PlayService::invitedElsewhere(const Invitation& invitation) {
  if (shuttingDown_) return;
  Invitation copy = invitation;
  // Sent by a display name: taken up here only by the one player of that name online.
  if (copy.to.id.empty()) {
    int named = 0;
    for (const Account& online : onlinePlayers())
      if (online.name == copy.to.name && ++named == 1) copy.to = online;
    if (named != 1) return;
  }
  if (copy.to.id == copy.from.id) return;
  // Kept for a player who signs in here later, like this node's own invitations.
  const Invitation& added = invitations_.addCopy(copy, now_);
  for (const auto& [token, session] : sessions_)
    if (session->account.id == added.to.id) deliverInvitation(*session, added, false);
}

const char* PlayService::answeredElsewhere(std::int64_t invitation, const Account& invitee,
                                           bool accept, const std::string& tokenHash) {
  if (shuttingDown_) return proto::err::kShuttingDown;
  const std::optional<Invitation> taken = invitations_.takeFor(invitation, invitee);
  if (!taken) return proto::err::kNoInvitation;
  if (!accept) {
    endInvitation(*taken, "declined");
    return nullptr;
  }
  const std::shared_ptr<Session> host = liveSessionOf(taken->from.id);
  if (!host) {
    endInvitation(*taken, "gone");
    return proto::err::kNoPlayer;
  }
  if (host->room) {
    endInvitation(*taken, "busy");
    return proto::err::kBusy;
  }
  if (host->ticket != 0) cancelTicket(*host);
  openRoom(host, holdPlace(invitee, tokenHash));
  return nullptr;
}

const char* PlayService::answerElsewhere(const Invitation& copy, bool accept) {
  if (relay_ == nullptr) return proto::err::kNoInvitation;
  const std::string token = accept ? randomHex(kTransferTokenBytes) : std::string();
  if (accept && token.empty()) return proto::err::kStore;
  const std::string inviteeId = copy.to.id;
  const std::string address = copy.address;
  relay_->answer(copy, accept, accept ? transferTokenHash(token) : std::string(),
                 [this, inviteeId, address, token, accept](const char* error) {
                   const std::shared_ptr<Session> guest =
                       accept ? liveSessionOf(inviteeId) : nullptr;
                   if (!guest) return;
                   if (error == nullptr && !guest->room) return sendAway(guest, address, token);
                   // The game waits for a match after its answer: tell it there is none.
                   Json::Value expired = proto::makeEvent(proto::ev::kMatchExpired, 0);
                   expired["ticket"] = Json::Int64{0};
                   guest->deliver(proto::encodeFrame(expired), true);
                 });
  return nullptr;
}

}  // namespace selvo::playd
