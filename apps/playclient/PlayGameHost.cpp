/*
 * Translates between the core's bridge commands and the service's frames, and keeps the sign-in
 * state between them. A request gets an id and a Pending telling what its reply means; onFrame
 * finds it again by "re" and onReply acts on its kind, while frames with "ev" go to onEvent. What
 * cannot go out during a sign-in or resume waits in m_afterSignIn. The lock is taken in
 * kvPlayGameMessage, onFrame and onLinkDown and held through all they call, so the sink and
 * openPage callbacks must not call kvPlayGameMessage themselves.
 */
#include "apps/playclient/PlayGameHost.h"

#include <json/json.h>

#include <algorithm>
#include <cstdlib>

#include "apps/playclient/BridgeEvents.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playclient {

namespace proto = selvo::protocol;

namespace {

constexpr const char* kAnswer = R"({"ret_code":"0"})";
constexpr const char* kUnreachable = "The play service cannot be reached.";
constexpr const char* kNoOpponent = "No opponent was found. Please try again.";
constexpr const char* kNoPage = "This page is not available.";
// A busy service is asked again after 0.5 s, 1 s, 1.5 s: a rush of sign-ins clears in that.
constexpr int kSignInBusyRetries = 3;
constexpr int kSignInBusyPauseMs = 500;

// What the player reads when the service refuses a match or an invitation.
std::string refusal(const std::string& error) {
  if (error == proto::err::kShuttingDown) return kUnreachable;
  if (error == proto::err::kNoPlayer) return "That player is not online.";
  if (error == proto::err::kAmbiguousName) return "More than one player has that name.";
  if (error == proto::err::kBusy) return "That player is in a battle.";
  if (error == proto::err::kNoInvitation) return "The invitation is no longer open.";
  // An error without a text here reaches the player as the service sent it.
  return error;
}

// Numbers of the game's requests come as JSON numbers; a text of digits is taken too.
std::optional<std::int64_t> numberOf(const Json::Value& request, const char* key) {
  const Json::Value& value = request[key];
  if (value.isInt64()) return value.asInt64();
  if (value.isUInt64()) return static_cast<std::int64_t>(value.asUInt64());
  if (value.isString()) {
    const std::string text = value.asString();
    char* end = nullptr;
    const long long number = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be a number: "12" gives 12, while "12a" stops at the letter and gives
    // nothing. A missing key reads as null and gives nothing either.
    if (!text.empty() && !*end) return number;
  }
  return std::nullopt;
}

// A field the event lacks becomes an empty text, so the four keys are there in any case.
Json::Value participant(const Json::Value& event) {
  Json::Value data(Json::objectValue);
  for (const char* key : {"name", "realname", "id", "parid"})
    data[key] = proto::stringField(event, key).value_or("");
  return data;
}

}  // namespace

// m_credentials takes its path from m_options, and members are built in the order the class
// declares them, so m_options has to stay declared before it.
PlayGameHost::PlayGameHost(std::unique_ptr<ServiceLink> link, PlayGameHostOptions options,
                           EventSink sink)
    : m_link(std::move(link)),
      m_options(std::move(options)),
      m_credentials(m_options.credentialPath),
      m_sink(std::move(sink)) {
  // Done last, when the mutex and the state are built, since frames may arrive on the link's
  // thread from here on.
  m_link->setListener(this);
}

// The link goes first: its thread may be inside a listener call until it is joined.
PlayGameHost::~PlayGameHost() { m_link.reset(); }

std::string PlayGameHost::kvPlayGameMessage(const std::string& text) {
  Json::Value request;
  if (!proto::parseJsonObject(text, request)) return kAnswer;
  const std::string command = proto::stringField(request, "command").value_or("");
  std::lock_guard<std::mutex> lock(m_mutex);
  if (command == "googlelogin") {
    signIn(true);
  } else if (command == "googlelogout") {
    signOut();
  } else if (command == "startmatch") {
    // Both forms are sent as Kind::Match, so a refused invitation is reported to the core just
    // like a refused match.
    if (m_options.inviteName.empty()) {
      sendSignedIn(proto::makeRequest(proto::op::kMatch, 0), {Kind::Match});
    } else {
      Json::Value invite = proto::makeRequest(proto::op::kInvite, 0);
      invite["to"] = m_options.inviteName;
      sendSignedIn(invite, {Kind::Match});
    }
  } else if (command == "leavematch") {
    // m_inRoom is left alone here; it falls when the service's room event arrives.
    if (m_signIn == SignIn::In) send(proto::makeRequest(proto::op::kLeave, 0), {Kind::Quiet});
  } else if (command == "sendmessage" || command == "sendmessage_unreliable") {
    if (!m_inRoom) return kAnswer;
    const bool reliable = command == "sendmessage";
    // Built without an id and, when sent directly, without a Pending. One that waits goes out
    // through send() instead, gets an id there, and its reply is swallowed as Quiet. An unreliable
    // message is dropped while the session is away.
    Json::Value send(Json::objectValue);
    send["op"] = proto::op::kSend;
    send["text"] = proto::stringField(request, "ret_msg").value_or("");
    send["reliable"] = reliable;
    if (m_signIn == SignIn::In) {
      // Room traffic asks for no reply: the room's own events say when it is gone.
      m_link->send(send);
    } else if (reliable) {
      // The session is being taken up again; what must arrive waits for it.
      m_afterSignIn.emplace_back(send, Pending{Kind::Quiet});
    }
  } else if (command.rfind("changeleaderboard", 0) == 0 && command.size() == 18) {
    // The prefix has 17 characters, so a length of 18 leaves one for the board:
    // "changeleaderboard2" gives '2' - '0' = 2. Another character there falls outside 1 to 3 and
    // the command is ignored.
    const int board = command.back() - '0';
    const auto value = numberOf(request, "value");
    if (board < 1 || board > 3 || !value) return kAnswer;
    Json::Value submit = proto::makeRequest(proto::op::kBoardSubmit, 0);
    submit["board"] = board;
    submit["value"] = Json::Int64{*value};
    sendSignedIn(submit, {Kind::Quiet});
  } else if (command == "unlockachivement") {
    const std::string id = proto::stringField(request, "value").value_or("");
    if (id.empty()) return kAnswer;
    Json::Value unlock = proto::makeRequest(proto::op::kAchievement, 0);
    unlock["achievement"] = id;
    unlock["steps"] =
        Json::Int64{std::max<std::int64_t>(0, numberOf(request, "subvalue").value_or(0))};
    unlock["unlock"] = true;
    sendSignedIn(unlock, {Kind::Quiet});
  } else if (command == "changejavadata") {
    const auto value = proto::stringField(request, "value");
    if (value) putSave(*value, false);
  } else if (command == "googleleaderboard") {
    openPage("leaderboards");
  } else if (command == "googleachivement") {
    openPage("achievements");
  } else if (command == "googleinvite" || command == "googleinviteview") {
    openPage("invitations");
  } else if (command == "gcminviteedok" || command == "googleinviteedok") {
    answerInvitation();
  }
  // "gamestart" needs nothing of the service.
  return kAnswer;
}

void PlayGameHost::signIn(bool reportToCore) {
  // An attempt already under way is joined, not repeated. The wish to report is kept in
  // m_reportSignIn, so a core that asks during a silent sign-in or a resume still hears how it
  // ends.
  m_reportSignIn = m_reportSignIn || reportToCore;
  if (m_signIn == SignIn::Pending) return;
  if (m_signIn == SignIn::In) {
    if (reportToCore) m_sink(resultEvent("googlelogin", true));
    m_reportSignIn = false;
    return;
  }
  m_signIn = SignIn::Pending;
  send(signInRequest(), {Kind::SignIn});
}

// Made anew for each attempt, busy retries included, from the credential file as it is then. With
// an entry the name is left out; without one the name goes out, and onSignedIn stores the account
// and secret that the reply brings.
Json::Value PlayGameHost::signInRequest() const {
  Json::Value request = proto::makeRequest(proto::op::kSignIn, 0);
  if (const auto credential = m_credentials.read(m_options.service)) {
    request["account"] = credential->account;
    request["credential"] = credential->secret;
  } else {
    request["name"] = m_options.displayName;
  }
  return request;
}

void PlayGameHost::signOut() {
  // The service has no sign-out: dropping the connection ends the session.
  m_link->close();
  for (const auto& [id, pending] : m_pending)
    if (pending.kind != Kind::SignIn) fail(pending, kUnreachable);
  // A late reply to one of these ids finds no entry in onFrame and is dropped.
  m_pending.clear();
  m_afterSignIn.clear();
  m_signIn = SignIn::Out;
  // With this cleared, sendSignedIn refuses later requests instead of signing the player in again
  // behind the core's back.
  m_coreSignedIn = false;
  m_reportSignIn = false;
  m_inRoom = false;
  m_sink(resultEvent("googlelogout", true));
}

void PlayGameHost::sendSignedIn(Json::Value request, Pending pending) {
  if (m_signIn == SignIn::In) {
    send(std::move(request), std::move(pending));
    return;
  }
  // Out with m_coreSignedIn set means a session was lost, and the request may start a silent
  // sign-in. Without it the player has not signed in, or signed out, or was refused, and the
  // request fails at once.
  if (m_signIn == SignIn::Out && !m_coreSignedIn) {
    fail(pending, kUnreachable);
    return;
  }
  // Queued before signIn is called; when an attempt is already pending, that call returns at once
  // and the request simply waits with the others.
  m_afterSignIn.emplace_back(std::move(request), std::move(pending));
  signIn(false);
}

void PlayGameHost::send(Json::Value request, Pending pending, int delayMilliseconds) {
  // Ids are given at the moment of sending, so a request that waited gets its number when it goes
  // out. They count up across reconnects and moves to other nodes, so a late reply is not taken
  // for the answer to a newer request.
  const std::int64_t id = m_nextId++;
  request["id"] = Json::Int64{id};
  m_pending[id] = std::move(pending);
  if (delayMilliseconds > 0)
    m_link->sendLater(request, delayMilliseconds);
  else
    m_link->send(request);
}

void PlayGameHost::fail(const Pending& pending, const std::string& why) {
  // Only what the player asked for is answered with an error: a failed background write
  // (a board, an achievement, the cloud save) must not break off the screen in front.
  if (pending.kind == Kind::Match) m_sink(errorEvent(why));
  if (pending.kind == Kind::Page) m_sink(errorEvent(kNoPage));
}

void PlayGameHost::putSave(const std::string& value, bool retried) {
  Json::Value put = proto::makeRequest(proto::op::kSavePut, 0);
  // The version last seen goes along so that the service can tell a stale write. The text is kept
  // in the Pending as well, because the reply to a refused write is handled without the original
  // request.
  put["version"] = Json::Int64{m_saveVersion};
  put["value"] = value;
  Pending pending{Kind::SavePut};
  pending.value = value;
  pending.retried = retried;
  sendSignedIn(put, std::move(pending));
}

void PlayGameHost::openPage(const char* kind) {
  Json::Value link = proto::makeRequest(proto::op::kPageLink, 0);
  link["kind"] = kind;
  sendSignedIn(link, {Kind::Page});
}

void PlayGameHost::answerInvitation() {
  const std::int64_t invitation = m_invitation;
  // Cleared before anything else, so a second acknowledgement of the same invitation does nothing.
  m_invitation = 0;
  if (invitation == 0) return;
  if (!m_options.acceptInvitations) {
    openPage("invitations");
    return;
  }
  Json::Value answer = proto::makeRequest(proto::op::kInviteAnswer, 0);
  answer["invitation"] = Json::Int64{invitation};
  answer["accept"] = true;
  sendSignedIn(answer, {Kind::Match});
}

void PlayGameHost::onFrame(const Json::Value& frame) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (const auto re = proto::intField(frame, "re")) {
    const auto found = m_pending.find(*re);
    if (found == m_pending.end()) return;
    // Taken out of the map before onReply runs, which may itself send and add new entries, such as
    // a retry or the save read after a sign-in.
    const Pending pending = std::move(found->second);
    m_pending.erase(found);
    onReply(frame, pending);
  } else if (frame.isMember("ev")) {
    onEvent(frame);
  }
}

void PlayGameHost::onReply(const Json::Value& reply, const Pending& pending) {
  const bool ok = proto::boolField(reply, "ok").value_or(false);
  const std::string error = proto::stringField(reply, "error").value_or("");
  switch (pending.kind) {
    case Kind::SignIn:
      if (ok) {
        onSignedIn(reply);
        return;
      }
      // The service is hashing many sign-ins at once: ask again a little later.
      if (error == proto::err::kBusy && pending.busyRetries < kSignInBusyRetries) {
        // m_signIn stays Pending through the pauses, so requests go on queueing and further
        // sign-ins join this one. The count travels in the Pending; with three retries used up, a
        // fourth busy answer is handled as a refusal.
        Pending again{Kind::SignIn};
        again.busyRetries = pending.busyRetries + 1;
        send(signInRequest(), again, kSignInBusyPauseMs * again.busyRetries);
        return;
      }
      m_signIn = SignIn::Out;
      // A refusal takes away the right to silent sign-ins; a lost link does not, see sessionLost.
      m_coreSignedIn = false;
      if (m_reportSignIn) m_sink(resultEvent("googlelogin", false));
      m_reportSignIn = false;
      for (const auto& [request, waiting] : m_afterSignIn) fail(waiting, kUnreachable);
      m_afterSignIn.clear();
      return;
    case Kind::Resume:
      if (ok) {
        onResumed(reply);
        return;
      }
      // The session lives on another node of the service: take it up there, once.
      if (error == proto::err::kElsewhere && !pending.retried) {
        // The retry is marked, so two nodes pointing at each other cannot send the host back and
        // forth. An answer without an address falls through and is handled as a lost session.
        const std::string address = proto::stringField(reply, "address").value_or("");
        if (!address.empty()) {
          m_link->moveTo(address);
          Json::Value again = proto::makeRequest(proto::op::kResume, 0);
          again["session"] = m_session;
          Pending retry{Kind::Resume};
          retry.retried = true;
          send(again, std::move(retry));
          return;
        }
      }
      // After a redirect the player is still waiting for the match promised on the other node, and
      // that match is gone with the session.
      if (m_redirected) m_sink(errorEvent(kNoOpponent));
      m_redirected = false;
      {
        // Past the window: the room went with the session, and a fresh sign-in takes
        // over what waited.
        const bool waiting = !m_afterSignIn.empty() || m_reportSignIn;
        m_signIn = SignIn::Out;
        m_session.clear();
        if (m_inRoom) m_sink(setDataEvent(proto::ev::kDisconRoom));
        m_inRoom = false;
        // With nothing waiting the host stays Out. m_coreSignedIn is still set, so the next
        // request through sendSignedIn signs in. A report owed to the core survives signIn(false),
        // which does not clear the flag while starting an attempt.
        if (waiting) signIn(false);
      }
      return;
    case Kind::SaveGet:
      if (!ok) return;
      m_saveVersion = proto::intField(reply, "version").value_or(0);
      {
        // An empty cloud merges nothing, and the core's answer uploads the local record.
        const std::string value = proto::stringField(reply, "value").value_or("");
        Json::Value data(Json::objectValue);
        data["setdatacom"] = "checksavedata";
        data["value"] = value.empty() ? std::string("{}") : value;
        m_sink(setDataEvent(data));
      }
      return;
    case Kind::SavePut:
      if (const auto version = proto::intField(reply, "version")) m_saveVersion = *version;
      // With version 4 here and 6 at the service, the put is refused as stale; if the reply names
      // 6, the line above takes it and the same text goes out once more with 6. A second stale
      // answer ends the attempt.
      if (!ok && error == proto::err::kStale && !pending.retried) putSave(pending.value, true);
      return;
    case Kind::Match:
      // Already matching means an earlier request still stands, so the core is not told of a
      // failure.
      if (!ok && error != proto::err::kAlreadyMatching) m_sink(errorEvent(refusal(error)));
      return;
    case Kind::Page: {
      const std::string url = proto::stringField(reply, "url").value_or("");
      if (!ok || url.empty())
        m_sink(errorEvent(kNoPage));
      else if (m_options.openPage)
        m_options.openPage(url);
      return;
    }
    case Kind::Quiet: return;
  }
}

void PlayGameHost::onSignedIn(const Json::Value& reply) {
  const auto account = proto::stringField(reply, "account");
  const auto secret = proto::stringField(reply, "credential");
  // The outcome of the write is not looked at: the session goes on either way.
  if (account && secret) m_credentials.write(m_options.service, {*account, *secret});
  m_session = proto::stringField(reply, "session").value_or("");
  m_signIn = SignIn::In;
  m_coreSignedIn = true;
  if (m_reportSignIn) m_sink(resultEvent("googlelogin", true));
  m_reportSignIn = false;
  send(proto::makeRequest(proto::op::kSaveGet, 0), {Kind::SaveGet});
  sendWaiting();
}

void PlayGameHost::onResumed(const Json::Value& reply) {
  m_signIn = SignIn::In;
  m_redirected = false;
  if (m_reportSignIn) m_sink(resultEvent("googlelogin", true));
  m_reportSignIn = false;
  // The room may have ended while the link was down. The core still believes in it and has to be
  // told; a reply without "in_room" counts as not in the room.
  if (m_inRoom && !proto::boolField(reply, "in_room").value_or(false)) {
    m_sink(setDataEvent(proto::ev::kDisconRoom));
    m_inRoom = false;
  }
  sendWaiting();
}

void PlayGameHost::sendWaiting() {
  // Requests go out in the order they were made. A moved-from deque has no specified contents,
  // hence the clear.
  auto waiting = std::move(m_afterSignIn);
  m_afterSignIn.clear();
  for (auto& [request, pending] : waiting) {
    // A save written before the session came back goes with the version read now.
    if (pending.kind == Kind::SavePut) request["version"] = Json::Int64{m_saveVersion};
    send(std::move(request), std::move(pending));
  }
}

void PlayGameHost::onEvent(const Json::Value& event) {
  const std::string name = proto::stringField(event, "ev").value_or("");
  if (name == proto::ev::kSetMy) {
    // Opens the way for "sendmessage", which is dropped outside a room; the three room-ending
    // events below close it again.
    m_inRoom = true;
    Json::Value data = participant(event);
    data["setdatacom"] = "setmy";
    m_sink(setDataEvent(data));
  } else if (name == proto::ev::kSendMyData) {
    Json::Value data = participant(event);
    data["command"] = "sendmydata";
    m_sink(messageEvent(data));
  } else if (name == proto::ev::kSetOpp) {
    Json::Value data(Json::objectValue);
    data["setdatacom"] = "setopp";
    data["name"] = proto::stringField(event, "name").value_or("");
    m_sink(setDataEvent(data));
  } else if (name == proto::ev::kMessage) {
    m_sink(messageEvent(proto::stringField(event, "text").value_or("")));
  } else if (name == proto::ev::kMyOutEnd || name == proto::ev::kOppOut ||
             name == proto::ev::kDisconRoom) {
    m_inRoom = false;
    // The service's event name serves unchanged as the "setdatacom" value.
    m_sink(setDataEvent(name.c_str()));
  } else if (name == proto::ev::kMatchExpired) {
    m_sink(errorEvent(kNoOpponent));
  } else if (name == proto::ev::kInvited) {
    const auto invitation = proto::intField(event, "invitation");
    if (!invitation) return;
    // A newer invitation takes the place of one not yet answered. The event to the core carries no
    // id, so answerInvitation relies on this field.
    m_invitation = *invitation;
    // A game that signs in to a waiting invitation hears of it as the phone's service
    // reports one that started the game.
    Json::Value invited(Json::objectValue);
    invited["command"] =
        proto::boolField(event, "at_signin").value_or(false) ? "gcminviteed" : "googleinviteed";
    m_sink(proto::compactJson(invited));
  } else if (name == proto::ev::kRedirect) {
    followRedirect(event);
  } else if (name == proto::ev::kInviteEnded) {
    // Told only to the inviter; in a battle it would break off the screen in front.
    if (!m_inRoom) m_sink(errorEvent("The invitation was not taken up."));
  }
}

void PlayGameHost::followRedirect(const Json::Value& event) {
  const std::string address = proto::stringField(event, "address").value_or("");
  const std::string token = proto::stringField(event, "session").value_or("");
  if (address.empty() || token.empty()) return;
  // The connection to the old node is given up next, so replies still owed by it are settled
  // first. The resume is sent after this, or its own entry would be cleared with them.
  failPending();
  m_link->moveTo(address);
  m_session = token;
  m_redirected = true;
  // Pending makes new requests queue until the other node has taken up the session.
  m_signIn = SignIn::Pending;
  Json::Value resume = proto::makeRequest(proto::op::kResume, 0);
  resume["session"] = m_session;
  send(resume, {Kind::Resume});
}

void PlayGameHost::failPending() {
  for (const auto& [id, pending] : m_pending)
    if (pending.kind != Kind::SignIn && pending.kind != Kind::Resume) fail(pending, kUnreachable);
  m_pending.clear();
}

void PlayGameHost::onLinkDown() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A link that drops during a sign-in or a resume counts as having no session. A resume is thus
  // not repeated when its own connection fails, which keeps a dead service from causing an endless
  // round of attempts. m_inRoom stays set during the resume, so reliable messages are queued
  // meanwhile.
  const bool hadSession = m_signIn == SignIn::In && !m_session.empty();
  failPending();
  if (!hadSession) {
    sessionLost();
    return;
  }
  // The service keeps a dropped session for a while: take it up on a new connection,
  // room and all.
  m_signIn = SignIn::Pending;
  Json::Value resume = proto::makeRequest(proto::op::kResume, 0);
  resume["session"] = m_session;
  send(resume, {Kind::Resume});
}

void PlayGameHost::sessionLost() {
  // m_coreSignedIn is left as it is: a core that had signed in gets a new session with its next
  // request through sendSignedIn, without asking for one.
  m_signIn = SignIn::Out;
  m_session.clear();
  if (m_redirected) m_sink(errorEvent(kNoOpponent));
  m_redirected = false;
  if (m_reportSignIn) m_sink(resultEvent("googlelogin", false));
  m_reportSignIn = false;
  for (const auto& [request, waiting] : m_afterSignIn) fail(waiting, kUnreachable);
  m_afterSignIn.clear();
  if (m_inRoom) m_sink(setDataEvent(proto::ev::kDisconRoom));
  m_inRoom = false;
}

}  // namespace selvo::playclient
