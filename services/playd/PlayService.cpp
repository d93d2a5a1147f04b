/*
 * Turns client requests, dropped connections and clock ticks into changes of sessions, queues and
 * rooms. sessions_ holds sessions by token, including those whose player is away, while linked_
 * finds the session of a connection. A sign-in may finish later, through runCredentialWork and
 * answerSignIn; other requests go through handle, with relay as a shorter path for room messages.
 * handle, relay and tick store the time in now_ first, because the methods below them read it.
 * Queues and invitations both end in openRoom, and tick ends what has waited too long.
 */
#include "services/playd/PlayService.h"

#include <vector>

#include "services/playd/BotLauncher.h"
#include "services/playd/ClientLink.h"
#include "services/playd/CredentialWork.h"
#include "services/playd/Log.h"
#include "services/playd/Room.h"
#include "services/playd/store/CredentialHash.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Limits.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

// Measured in bytes, not characters.
constexpr std::size_t kMaxDisplayNameBytes = 64;
constexpr int kSessionTokenBytes = 24;

void fail(Json::Value& reply, const char* error) {
  reply["ok"] = false;
  reply["error"] = error;
}

}  // namespace

// The table lists only the operations that need a session. Sign-in and resume are missing because
// they run on a connection that has none yet; handle picks them out before it looks here.
PlayService::PlayService(Store& store, ServiceSettings settings)
    : store_(store),
      settings_(settings),
      limiter_(settings.maxFailedSignIns, settings.failedSignInWindow),
      registrations_(settings.maxRegistrations, settings.registrationWindow),
      matchMaker_(settings.matchTimeout),
      invitations_(settings.invitationLifetime),
      handlers_{
          {proto::op::kMatch, &PlayService::match},
          {proto::op::kSend, &PlayService::send},
          {proto::op::kLeave, &PlayService::leave},
          {proto::op::kBoardSubmit, &PlayService::boardSubmit},
          {proto::op::kBoardGet, &PlayService::boardGet},
          {proto::op::kAchievement, &PlayService::achievement},
          {proto::op::kSavePut, &PlayService::savePut},
          {proto::op::kSaveGet, &PlayService::saveGet},
          {proto::op::kInvite, &PlayService::inviteOp},
          {proto::op::kInviteAnswer, &PlayService::inviteAnswerOp},
          {proto::op::kPageLink, &PlayService::pageLink},
      } {}

// Rooms and their members point at each other; letting go of the rooms frees both.
PlayService::~PlayService() {
  for (auto& [token, session] : sessions_) session->room.reset();
}

// The checks run from general to specific, and the first that fails decides the error: no
// operation name, shutdown, unknown operation, then no session. An unknown operation is thus
// reported even to a client that has not signed in.
void PlayService::handle(ClientLink& link, const Json::Value& request, Clock::time_point now) {
  now_ = now;
  const std::optional<std::int64_t> id = proto::intField(request, "id");
  const std::optional<std::string> name = proto::stringField(request, "op");
  // Starts out as a success, so a handler with nothing to add leaves it alone. The id of 0 is only
  // a filler, since a request without an id gets no reply.
  Json::Value reply = proto::makeReply(id.value_or(0), true);
  std::shared_ptr<Session> resumed;
  bool deferred = false;
  if (!name) {
    fail(reply, proto::err::kBadRequest);
  } else if (shuttingDown_) {
    fail(reply, proto::err::kShuttingDown);
  } else if (*name == proto::op::kSignIn) {
    deferred = signIn(link, request, reply, now);
  } else if (*name == proto::op::kResume) {
    resumed = resume(link, request, reply, deferred);
  } else if (const auto handler = handlers_.find(*name); handler == handlers_.end()) {
    fail(reply, proto::err::kUnknownOp);
  } else if (const auto session = linked_.find(&link); session == linked_.end()) {
    fail(reply, proto::err::kNotSignedIn);
  } else {
    (this->*handler->second)(*session->second, request, reply);
  }
  // A deferred reply is sent later by answerSignIn or by the directory lookup; sending one here
  // too would answer the request twice.
  if (id && !deferred) link.deliver(proto::encodeFrame(reply), true);
  // Attached after the reply, so that whatever the session sends on its new connection follows the
  // answer to the resume.
  if (resumed) resumed->attach(link);
  // Runs after the reply as well: a player whose match request completes a pair gets the ticket
  // number before the news of the room.
  pairWaiting();
}

// Returns true when the answer is left to the credential work, false when reply holds a refusal
// that the caller must send. An account with a credential signs in; a request lacking either one
// is taken as a registration and needs a name.
bool PlayService::signIn(ClientLink& link, const Json::Value& request, Json::Value& reply,
                         Clock::time_point now) {
  // A connection with a check still running counts as signed in here, so it has at most one
  // pending entry.
  if (linked_.count(&link) != 0 || pendingSignIns_.count(&link) != 0) {
    fail(reply, proto::err::kAlreadySignedIn);
    return false;
  }
  // The prefix keeps address keys and account keys apart within the same limiter.
  const std::string addressKey = "address " + link.peerAddress();
  if (!limiter_.allowed(addressKey, now)) {
    fail(reply, proto::err::kRateLimited);
    return false;
  }
  const bool wantsReply = proto::intField(request, "id").has_value();

  const std::optional<std::string> accountId = proto::stringField(request, "account");
  const std::optional<std::string> credential = proto::stringField(request, "credential");
  if (accountId && credential) {
    if (!limiter_.allowed("account " + *accountId, now)) {
      fail(reply, proto::err::kRateLimited);
      return false;
    }
    // One check at a time per account. Failures are recorded only when a check ends, so several
    // started together would all pass the limiter before the first was counted.
    if (accountsChecking_.count(*accountId) != 0) {
      fail(reply, proto::err::kBusy);
      return false;
    }
    if (checkCredential(link, *accountId, *credential, reply, wantsReply)) return true;
    fail(reply, proto::err::kBusy);
    return false;
  }

  const std::optional<std::string> displayName = proto::stringField(request, "name");
  if (!displayName || displayName->empty() || displayName->size() > kMaxDisplayNameBytes) {
    fail(reply, proto::err::kBadRequest);
    return false;
  }
  // Only registrations that reached the store are counted, in registerNewAccount; refused or
  // failed ones use up nothing.
  if (!registrations_.allowed(addressKey, now)) {
    logLine("registration refused from " + link.peerAddress());
    fail(reply, proto::err::kRateLimited);
    return false;
  }
  if (registerNewAccount(link, *displayName, reply, wantsReply)) return true;
  fail(reply, proto::err::kBusy);
  return false;
}

bool PlayService::checkCredential(ClientLink& link, const std::string& accountId,
                                  const std::string& credential, const Json::Value& reply,
                                  bool wantsReply) {
  // The store is read here, on the loop; only the hashing moves to the workers.
  const std::optional<CredentialRecord> record = store_.readCredential(accountId);
  // Shared by the work, which sets it, and the answer, which reads it afterwards. Without a record
  // the work does nothing and this stays false, so record->account is only read when there is a
  // record, and an unknown account gets the same error as a wrong credential.
  auto matches = std::make_shared<bool>(false);
  std::function<void()> work = [] {};
  if (record)
    work = [matches, record, credential] { *matches = credentialMatches(*record, credential); };
  return runCredentialWork(
      link, wantsReply, accountId, std::move(work),
      [this, matches, record, accountId, reply = Json::Value(reply)](ClientLink& client) mutable {
        const std::string accountKey = "account " + accountId;
        if (!*matches) {
          // A failure counts against both the account and the address. Success clears the
          // account's count only, so earlier failures from the same address still stand.
          limiter_.record(accountKey, now_);
          limiter_.record("address " + client.peerAddress(), now_);
          logLine("signin refused from " + client.peerAddress());
          fail(reply, proto::err::kBadCredential);
        } else {
          limiter_.clear(accountKey);
          startSession(client, record->account, reply);
        }
        answerSignIn(client, reply);
      });
}

bool PlayService::registerNewAccount(ClientLink& link, const std::string& displayName,
                                     const Json::Value& reply, bool wantsReply) {
  // The outer pointer is shared between the work and the answer; the optional inside stays empty
  // until the work has made a secret.
  auto secret = std::make_shared<std::optional<AccountSecret>>();
  return runCredentialWork(
      link, wantsReply, std::string(), [secret] { *secret = makeAccountSecret(); },
      [this, secret, displayName, reply = Json::Value(reply)](ClientLink& client) mutable {
        if (!*secret || !store_.insertAccount(credentialRecord(**secret, displayName))) {
          fail(reply, proto::err::kStore);
          return answerSignIn(client, reply);
        }
        registrations_.record("address " + client.peerAddress(), now_);
        // Set before startSession because the account is already stored. If no session can be
        // started, the error reply still carries the credential, and the player can sign in with
        // it later.
        reply["credential"] = (*secret)->credential;
        startSession(client, Account{(*secret)->id, displayName}, reply);
        // A name is erased at its first use, so one launch marks one session. The session is
        // looked up again because startSession may have failed. The mark keeps launchBots from
        // sending a bot to a waiting bot.
        if (botNames_.erase(displayName) != 0)
          if (const auto session = linked_.find(&client); session != linked_.end())
            session->second->isBot = true;
        answerSignIn(client, reply);
      });
}

// Runs work, then done on the loop if the connection still waits for this very sign-in. Returns
// true when the answer is taken care of, and false when the workers refuse the job, in which case
// nothing stays pending and the caller replies.
bool PlayService::runCredentialWork(ClientLink& link, bool wantsReply, const std::string& account,
                                    std::function<void()> work,
                                    std::function<void(ClientLink&)> done) {
  const std::uint64_t serial = nextSignIn_++;
  // Entered before the work starts, since answer looks for this entry and without workers runs
  // before this method returns.
  pendingSignIns_[&link] = PendingSignIn{serial, wantsReply, account, {}};
  if (!account.empty()) accountsChecking_.insert(account);
  // The connection may have gone, and another taken its address, by the time this runs.
  auto answer = [this, client = &link, serial, done = std::move(done)] {
    // The serial tells apart two connections at one address. If number 7 went away and number 8
    // now has the same pointer, the answer for 7 finds serial 8 and does nothing.
    const auto pending = pendingSignIns_.find(client);
    if (pending != pendingSignIns_.end() && pending->second.serial == serial) done(*client);
  };
  // Without workers, the hashing and the answer both happen inside this call. The result is still
  // true, because done has already sent the reply.
  if (credentialWork_ == nullptr) {
    work();
    answer();
    return true;
  }
  if (credentialWork_->submit(std::move(work), std::move(answer))) return true;
  // Takes back the entry and the account's mark; otherwise the connection could not try again and
  // the account would stay busy.
  forgetSignIn(link);
  return false;
}

// A check whose connection went is still running, but its answer is never heard, so
// the account is free for the next one.
void PlayService::forgetSignIn(ClientLink& link) {
  const auto pending = pendingSignIns_.find(&link);
  if (pending == pendingSignIns_.end()) return;
  if (!pending->second.account.empty()) accountsChecking_.erase(pending->second.account);
  pendingSignIns_.erase(pending);
}

void PlayService::answerSignIn(ClientLink& link, const Json::Value& reply) {
  // The two values are taken out of the entry before forgetSignIn erases it.
  bool wantsReply = true;
  std::function<void()> resume;
  if (const auto pending = pendingSignIns_.find(&link); pending != pendingSignIns_.end()) {
    wantsReply = pending->second.wantsReply;
    resume = std::move(pending->second.resume);
  }
  forgetSignIn(link);
  // The order matters to the client: first the answer to the sign-in, then the waiting
  // invitations, and last the requests held back meanwhile. The entry is gone by then, so
  // holdUntilAnswered no longer holds them.
  if (wantsReply) link.deliver(proto::encodeFrame(reply), true);
  // A game that signs in learns of the invitations that waited for its player.
  if (const auto session = linked_.find(&link); session != linked_.end())
    for (const Invitation& invitation : invitations_.addressedTo(session->second->account.id))
      deliverInvitation(*session->second, invitation, true);
  if (resume) resume();
}

// Returns false when no sign-in is pending, and the caller then carries on at once. There is room
// for one continuation: a second call replaces the first.
bool PlayService::holdUntilAnswered(ClientLink& link, std::function<void()> resume) {
  const auto pending = pendingSignIns_.find(&link);
  if (pending == pendingSignIns_.end()) return false;
  pending->second.resume = std::move(resume);
  return true;
}

void PlayService::startSession(ClientLink& link, const Account& account, Json::Value& reply) {
  auto session = std::make_shared<Session>();
  session->token = randomHex(kSessionTokenBytes);
  // An empty token means that no random bytes were had. Nothing has been entered in the maps yet,
  // so the failure leaves no trace.
  if (session->token.empty()) return fail(reply, proto::err::kStore);
  session->account = account;
  session->address = link.peerAddress();
  session->link = &link;
  sessions_[session->token] = session;
  linked_[&link] = session;
  reply["account"] = account.id;
  reply["name"] = account.name;
  reply["session"] = session->token;
  logLine("session start account=" + account.id + " from " + session->address);
}

// Returns the session for handle to attach after the reply, or nullptr with either an error in
// reply or deferred set. A token unknown here may belong to a transfer waiting under its hash, and
// takeTransfer then files that session under the token itself.
std::shared_ptr<Session> PlayService::resume(ClientLink& link, const Json::Value& request,
                                             Json::Value& reply, bool& deferred) {
  if (linked_.count(&link) != 0) {
    fail(reply, proto::err::kAlreadySignedIn);
    return nullptr;
  }
  const std::optional<std::string> token = proto::stringField(request, "session");
  std::shared_ptr<Session> session;
  // Keys of waiting transfers are not tokens: only the token itself takes one up.
  if (token && !isTransferKey(*token)) {
    const auto found = sessions_.find(*token);
    session = found != sessions_.end() ? found->second : takeTransfer(*token);
  }
  const std::optional<std::int64_t> id = proto::intField(request, "id");
  // The lookup needs a request id, since its result is sent as a reply to that id. A resume
  // without one fails here as an unknown session.
  if (!session && directory_ != nullptr && token && !token->empty() && !isTransferKey(*token) &&
      id) {
    lookUpElsewhere(link, *id, *token);
    deferred = true;
    return nullptr;
  }
  // A session marked heldOverflow cannot be taken up again, even inside the resume window; the
  // next tick ends it once it has no connection.
  if (!session || session->heldOverflow) {
    fail(reply, proto::err::kNoSession);
    return nullptr;
  }
  // The old connection may not have noticed yet that its client is gone.
  if (ClientLink* old = session->link; old != nullptr) {
    // Erased before the close, so that when linkGone is called for the old connection it finds no
    // session and does not mark the resumed one as away.
    linked_.erase(old);
    session->link = nullptr;
    old->close();
  }
  linked_[&link] = session;
  session->address = link.peerAddress();
  reply["account"] = session->account.id;
  reply["name"] = session->account.name;
  reply["in_room"] = session->room != nullptr;
  logLine("session resumed account=" + session->account.id + " from " + session->address);
  return session;
}

// The session stays in sessions_ and in its room, waiting for a resume until tick finds its window
// over. Lookups and pending sign-ins go first, even for a connection without a session, so late
// answers find nobody to reply to.
void PlayService::linkGone(ClientLink& link, Clock::time_point now) {
  lookups_.erase(&link);
  forgetSignIn(link);
  const auto found = linked_.find(&link);
  if (found == linked_.end()) return;
  std::shared_ptr<Session> session = found->second;
  linked_.erase(found);
  session->link = nullptr;
  session->awaySince = now;
  // A player who is away cannot be put in a room; the ticket ends and the client hears so.
  if (session->ticket != 0) {
    Json::Value expired = proto::makeEvent(proto::ev::kMatchExpired, 0);
    // Read before cancelTicket, which sets the ticket to 0.
    expired["ticket"] = Json::Int64{session->ticket};
    cancelTicket(*session);
    session->deliver(proto::encodeFrame(expired), true);
  }
  logLine("session away account=" + session->account.id);
}

void PlayService::tick(Clock::time_point now) {
  now_ = now;
  for (const std::shared_ptr<Session>& session : matchMaker_.expire(now)) {
    Json::Value expired = proto::makeEvent(proto::ev::kMatchExpired, 0);
    expired["ticket"] = Json::Int64{session->ticket};
    // The match maker has already let go of these sessions, so only the shared queue has to be
    // told, while the ticket number is still known.
    if (queue_ != nullptr) queue_->cancel(session->ticket);
    session->ticket = 0;
    session->deliver(proto::encodeFrame(expired), true);
  }
  // Gathered first because endSession erases from sessions_, which would break a loop over it. The
  // window counts as over at the exact moment it is reached.
  std::vector<std::shared_ptr<Session>> gone;
  for (const auto& [token, session] : sessions_)
    if (session->link == nullptr &&
        (session->heldOverflow || now - session->awaySince >= settings_.resumeWindow))
      gone.push_back(session);
  for (const std::shared_ptr<Session>& session : gone) endSession(session, "gone");
  for (const Invitation& invitation : invitations_.expire(now))
    endInvitation(invitation, "expired");
  launchBots();
  if (bots_ != nullptr) bots_->reap();
  if (queue_ != nullptr) queue_->tick(now);
}

// A botAfter of zero or less turns bots off. Otherwise a player who has waited that long gets one
// launch per ticket, whose bot then signs in and queues like any client.
void PlayService::launchBots() {
  if (bots_ == nullptr || settings_.botAfter.count() <= 0) return;
  for (const auto& [token, session] : sessions_) {
    if (session->ticket == 0 || session->isBot || session->botAsked ||
        now_ - session->ticketSince < settings_.botAfter)
      continue;
    // Set before the launch, so a failed one is not repeated on each tick. match clears it for the
    // next ticket.
    session->botAsked = true;
    const std::string name = "Bot-" + std::to_string(nextBot_++);
    // Only a launched bot's name is kept; registerNewAccount recognises the bot by it when it
    // registers.
    if (bots_->launch(name)) botNames_.insert(name);
  }
}

// Closes the room, leaves the queues and then forgets the session. Callers must pass a pointer of
// their own, not the one inside sessions_, since the erase destroys that one.
void PlayService::endSession(const std::shared_ptr<Session>& session, const char* reason) {
  if (const std::shared_ptr<Room> room = session->room) {
    const bool first = room->sideOf(*session) == 0;
    // The arguments are the events for side 0 and side 1. The ended session gets none and its
    // opponent gets kOppOut: when side 1 goes, the call is close(kOppOut, nullptr).
    room->close(first ? nullptr : proto::ev::kOppOut, first ? proto::ev::kOppOut : nullptr);
    logLine("room end room=" + room->id() + " reason=" + reason);
  }
  if (session->ticket != 0) cancelTicket(*session);
  sessions_.erase(session->token);
  logLine("session end account=" + session->account.id + " reason=" + reason);
}

void PlayService::shutdown() {
  // Set first, so that requests and cluster news arriving during the shutdown are turned away and
  // open no new rooms.
  shuttingDown_ = true;
  for (const auto& [token, session] : sessions_) {
    if (const std::shared_ptr<Room> room = session->room) {
      room->close(proto::ev::kDisconRoom, proto::ev::kDisconRoom);
      logLine("room end room=" + room->id() + " reason=shutdown");
    }
    logLine("session end account=" + session->account.id + " reason=shutdown");
  }
  // Copied out because closing a connection may lead to linkGone, which erases from linked_.
  std::vector<ClientLink*> links;
  for (const auto& [link, session] : linked_) links.push_back(link);
  for (ClientLink* link : links) link->close();
}

// Handlers get a plain reference, while the match maker needs shared ownership; the token leads
// back to the owning pointer.
std::shared_ptr<Session> PlayService::sharedSession(const Session& session) const {
  const auto found = sessions_.find(session.token);
  return found == sessions_.end() ? nullptr : found->second;
}

// A player has at most one ticket, and none while in a room. The pairing itself happens later, in
// pairWaiting or through the shared queue.
void PlayService::match(Session& session, const Json::Value&, Json::Value& reply) {
  if (session.room || session.ticket != 0) return fail(reply, proto::err::kAlreadyMatching);
  // Without the shared queue this node would match only its own players, unfairly.
  if (queue_ != nullptr && !queue_->available())
    return fail(reply, proto::err::kClusterUnavailable);
  session.ticket = nextTicket_++;
  session.ticketSince = now_;
  // A fresh ticket may ask for a bot again, even if an earlier one did.
  session.botAsked = false;
  matchMaker_.enqueue(sharedSession(session));
  reply["ticket"] = Json::Int64{session.ticket};
  if (queue_ != nullptr) queue_->enqueue(session.ticket, session.account);
}

// The ticket is cleared last because the shared queue knows the player by that number only.
void PlayService::cancelTicket(Session& session) {
  matchMaker_.cancel(session);
  if (queue_ != nullptr) queue_->cancel(session.ticket);
  session.ticket = 0;
}

void PlayService::pairWaiting() {
  // In a cluster the shared queue pairs; the local queue only keeps the timeouts.
  if (queue_ != nullptr) return;
  std::shared_ptr<Session> first;
  std::shared_ptr<Session> second;
  while (matchMaker_.takePair(first, second)) openRoom(first, second);
}

// Both sessions must already be out of the queues, as only their ticket fields are cleared here.
// The room is set on both before announce, so each player is in it by the time the news goes out.
void PlayService::openRoom(const std::shared_ptr<Session>& first,
                           const std::shared_ptr<Session>& second) {
  auto room = std::make_shared<Room>("r" + std::to_string(nextRoom_++), first, second, openRooms_);
  first->room = room;
  second->room = room;
  first->ticket = 0;
  second->ticket = 0;
  logLine("match room=" + room->id() + " accounts=" + first->account.id + "," + second->account.id);
  room->announce();
}

void PlayService::send(Session& session, const Json::Value& request, Json::Value& reply) {
  Room* room = session.room.get();
  // Side -1 covers both having no room and not being a member of it, so one check below handles
  // the two.
  const int side = room == nullptr ? -1 : room->sideOf(session);
  if (side < 0) return fail(reply, proto::err::kNotInRoom);
  const std::optional<std::string_view> text = proto::stringViewField(request, "text");
  if (!text) return fail(reply, proto::err::kBadRequest);
  // The cap applies to the text as sent. Escaping may make it longer afterwards: a quote or a
  // backslash takes two bytes in JSON.
  if (text->size() > proto::kRoomMessageCap) return fail(reply, proto::err::kTooLong);
  const bool reliable = proto::boolField(request, "reliable").value_or(true);
  std::string textJson;
  proto::appendJsonString(textJson, *text);
  // The sides are 0 and 1, so 1 - side is the opponent: 0 sends to 1 and 1 sends to 0.
  room->emitMessage(1 - side, textJson, reliable);
}

// The same rules as handle() and send() apply, in the same order, for a request that
// is known to be a well-formed send.
void PlayService::relay(ClientLink& link, const proto::SendRequest& request,
                        Clock::time_point now) {
  now_ = now;
  const char* error = nullptr;
  const auto session = linked_.find(&link);
  Room* room = session == linked_.end() ? nullptr : session->second->room.get();
  // The session is dereferenced only when there is a room, which in turn means that linked_ had an
  // entry.
  const int side = room == nullptr ? -1 : room->sideOf(*session->second);
  if (shuttingDown_)
    error = proto::err::kShuttingDown;
  else if (session == linked_.end())
    error = proto::err::kNotSignedIn;
  else if (side < 0)
    error = proto::err::kNotInRoom;
  else
    room->emitMessage(1 - side, request.textJson, request.reliable);
  // As in handle, a request without an id gets no reply, not even for an error. No pairing
  // follows, since a message changes nothing in the queue.
  if (request.id)
    link.deliver(proto::encodeFrame(proto::makeReply(*request.id, error == nullptr,
                                                     error == nullptr ? "" : error)),
                 true);
}

// Leaves the room or, failing that, the queue. With neither the request still succeeds, so leaving
// twice does no harm.
void PlayService::leave(Session& session, const Json::Value&, Json::Value&) {
  if (const std::shared_ptr<Room> room = session.room) {
    const bool first = room->sideOf(session) == 0;
    // The one who leaves gets kMyOutEnd and the opponent kOppOut. If side 1 leaves, side 0 gets
    // kOppOut and side 1 gets kMyOutEnd.
    room->close(first ? proto::ev::kMyOutEnd : proto::ev::kOppOut,
                first ? proto::ev::kOppOut : proto::ev::kMyOutEnd);
    logLine("room end room=" + room->id() + " reason=leave");
  } else if (session.ticket != 0) {
    cancelTicket(session);
  }
}

}  // namespace selvo::playd
