// Invitations: one player asks another by name or account id; the invitee's answer
// puts the two in a room as a quick match would, the inviter first.
#include <unordered_set>

#include "services/playd/ClientLink.h"
#include "services/playd/Log.h"
#include "services/playd/PlayService.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

// Counted in bytes, so a name outside ASCII reaches the limit with fewer than 64 characters.
constexpr std::size_t kMaxInviteeBytes = 64;

void fail(Json::Value& reply, const char* error) {
  reply["ok"] = false;
  reply["error"] = error;
}

}  // namespace

// Looks the invitee up from the surest match to the vaguest: the account of a session held here,
// an account id in the store, then the display name of an online player. An id therefore wins over
// an equal display name. Returns nullptr on success and an error code otherwise; invitation is set
// only on success.
const char* PlayService::invite(const Account& from, const std::string& to,
                                std::int64_t& invitation) {
  if (to.empty() || to.size() > kMaxInviteeBytes) return proto::err::kBadRequest;
  std::optional<Account> invitee;
  for (const auto& [token, session] : sessions_)
    if (session->account.id == to) invitee = session->account;
  // An account id reaches a player who is not playing now: the game hears of it at sign-in.
  if (!invitee) invitee = store_.findAccount(to);
  if (!invitee) {
    // onlinePlayers lists an account once however many connections it has, so a second match here
    // is a different account. With two players online both called "Ann", inviting "Ann" is refused
    // rather than sent to either.
    for (const Account& online : onlinePlayers()) {
      if (online.name != to) continue;
      if (invitee) return proto::err::kAmbiguousName;
      invitee = online;
    }
  }
  // A player of that name may be online on another node of the cluster.
  if (!invitee && relay_ != nullptr) invitee = Account{std::string(), to};
  if (!invitee) return proto::err::kNoPlayer;
  // A name left for the cluster to resolve has an empty id, so the inviter's own name is compared
  // instead.
  if (invitee->id == from.id || (invitee->id.empty() && invitee->name == from.name))
    return proto::err::kBadRequest;
  const Invitation& added = invitations_.add(from, *invitee, now_);
  invitation = added.id;
  logLine("invitation " + std::to_string(added.id) + " from=" + from.id +
          " to=" + (invitee->id.empty() ? "a name" : invitee->id));
  // Becomes true only for a session with a connection. An invitee whose sessions are all away gets
  // the event on them, yet the invitation is also announced to the cluster, where the player may
  // be connected.
  bool here = false;
  for (const auto& [token, session] : sessions_) {
    if (session->account.id != invitee->id) continue;
    deliverInvitation(*session, added, false);
    here = here || session->link != nullptr;
  }
  if (!here && relay_ != nullptr) relay_->announce(added);
  return nullptr;
}

// Returns nullptr when the answer was carried out, and declining counts as that. Each refusal
// after the invitation was found here also goes through endInvitation, so the inviter hears why no
// match follows.
const char* PlayService::answerInvitation(const std::string& inviteeId, std::int64_t invitation,
                                          bool accept) {
  const std::optional<Invitation> taken = invitations_.take(invitation, inviteeId);
  if (!taken) return proto::err::kNoInvitation;
  if (taken->remoteId != 0) return answerElsewhere(*taken, accept);
  if (!accept) {
    endInvitation(*taken, "declined");
    return nullptr;
  }
  // Looked up at answer time, since either player may have left or entered a room after the
  // invitation was sent.
  const std::shared_ptr<Session> host = liveSessionOf(taken->from.id);
  const std::shared_ptr<Session> guest = liveSessionOf(inviteeId);
  if (!host || !guest) {
    endInvitation(*taken, "gone");
    return proto::err::kNoPlayer;
  }
  if (host->room || guest->room) {
    endInvitation(*taken, "busy");
    return proto::err::kBusy;
  }
  // The queues must be told while the ticket numbers still stand: openRoom sets both to 0, and a
  // ticket left in a queue could be paired again.
  for (Session* waiting : {host.get(), guest.get()})
    if (waiting->ticket != 0) cancelTicket(*waiting);
  openRoom(host, guest);
  return nullptr;
}

// Asked every second for the cluster's presence, so it stays linear in the players.
std::vector<Account> PlayService::onlinePlayers() const {
  std::vector<Account> online;
  // An account with several connections has several entries in linked_; the set lets the first
  // through and costs constant time on average per entry.
  std::unordered_set<std::string> listed;
  for (const auto& [link, session] : linked_)
    if (listed.insert(session->account.id).second) online.push_back(session->account);
  return online;
}

// Players of this node come first, and their entries win when the queue reports the same account
// elsewhere. Without a shared queue the result is just the local list.
std::vector<Account> PlayService::onlinePlayersAnywhere() const {
  std::vector<Account> online = onlinePlayers();
  if (queue_ == nullptr) return online;
  std::unordered_set<std::string> listed;
  for (const Account& account : online) listed.insert(account.id);
  for (Account& elsewhere : queue_->playersElsewhere())
    if (listed.insert(elsewhere.id).second) online.push_back(std::move(elsewhere));
  return online;
}

// Prefers a session that is not in a room. If an account has one connection in a room and another
// idle, the idle one is returned; a session in a room comes back only when there is no other,
// which callers then report as busy. Away sessions are not considered.
std::shared_ptr<Session> PlayService::liveSessionOf(const std::string& accountId) const {
  std::shared_ptr<Session> found;
  for (const auto& [link, session] : linked_) {
    if (session->account.id != accountId) continue;
    if (!found || (found->room && !session->room)) found = session;
  }
  return found;
}

// atSignIn tells the game whether the invitation waited for its player (sent from answerSignIn) or
// has just arrived.
void PlayService::deliverInvitation(Session& session, const Invitation& invitation, bool atSignIn) {
  Json::Value event = proto::makeEvent(proto::ev::kInvited, 0);
  event["invitation"] = Json::Int64{invitation.id};
  event["from"] = invitation.from.id;
  event["name"] = invitation.from.name;
  event["at_signin"] = atSignIn;
  session.deliver(proto::encodeFrame(event), true);
}

void PlayService::endInvitation(const Invitation& invitation, const char* reason) {
  // A copy's inviter is on its own node, which ends the invitation there.
  if (invitation.remoteId != 0) return;
  Json::Value event = proto::makeEvent(proto::ev::kInviteEnded, 0);
  event["invitation"] = Json::Int64{invitation.id};
  event["reason"] = reason;
  // Encoded once, as each session of the inviter gets the same frame.
  const std::string frame = proto::encodeFrame(event);
  for (const auto& [token, session] : sessions_)
    if (session->account.id == invitation.from.id) session->deliver(frame, true);
}

void PlayService::inviteOp(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<std::string> to = proto::stringField(request, "to");
  std::int64_t invitation = 0;
  // A missing "to" becomes an empty string, which invite refuses as a bad request.
  if (const char* error = invite(session.account, to.value_or(std::string()), invitation))
    return fail(reply, error);
  reply["invitation"] = Json::Int64{invitation};
}

void PlayService::inviteAnswerOp(Session& session, const Json::Value& request, Json::Value& reply) {
  const std::optional<std::int64_t> invitation = proto::intField(request, "invitation");
  const std::optional<bool> accept = proto::boolField(request, "accept");
  // A request without accept is refused, not read as a decline, so a malformed answer leaves the
  // invitation open.
  if (!invitation || !accept) return fail(reply, proto::err::kBadRequest);
  if (const char* error = answerInvitation(session.account.id, *invitation, *accept))
    fail(reply, error);
}

}  // namespace selvo::playd
