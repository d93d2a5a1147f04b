// The play-game part of a desktop or headless host: takes the core's play-game requests
// (the JSON texts of the bridge), turns them into requests to the play-game service, and
// turns the service's replies and events into the bridge's event texts, handed to the
// sink (the host's callback into the core, which only queues them). Requests arrive on
// the main thread, frames on the link's thread; one lock keeps the two apart.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "apps/playclient/CredentialFile.h"
#include "apps/playclient/ServiceLink.h"

namespace selvo::playclient {

struct PlayGameHostOptions {
  // The service's address as text, one or several: each address is a key of the
  // player's credential (see CredentialFile).
  std::string service;
  // Where the credential is kept (a file in the player's data folder).
  std::string credentialPath;
  // The display name a first sign-in registers.
  std::string displayName;
  // Opens a page of the service (a short-lived address) for the player; empty: pages
  // are not shown.
  std::function<void(const std::string& url)> openPage;
  // A battle request invites this player (a display name or account id) instead of
  // asking for a quick match; empty: quick match.
  std::string inviteName;
  // The game's acknowledgement of an invitation accepts it; otherwise the invitations
  // page opens, where the player answers it.
  bool acceptInvitations = false;
};

class PlayGameHost : private ServiceLink::Listener {
 public:
  using EventSink = std::function<void(const std::string& text)>;

  PlayGameHost(std::unique_ptr<ServiceLink> link, PlayGameHostOptions options, EventSink sink);
  ~PlayGameHost() override;
  PlayGameHost(const PlayGameHost&) = delete;
  PlayGameHost& operator=(const PlayGameHost&) = delete;

  // One request of the core; the answer the host method returns (always "ret_code" 0:
  // outcomes come later as events).
  std::string kvPlayGameMessage(const std::string& request);

 private:
  // What a reply answers. Match stands for every request the player waits on (a match,
  // an invitation): its failure must reach the core.
  enum class Kind { SignIn, Resume, SaveGet, SavePut, Match, Page, Quiet };
  struct Pending {
    Pending(Kind kindOf = Kind::Quiet) : kind(kindOf) {}
    Kind kind;
    // The save text of a save_put, for the one retry on a stale version.
    std::string value;
    bool retried = false;
    // Sign-ins asked again after the service answered busy.
    int busyRetries = 0;
  };
  enum class SignIn { Out, Pending, In };

  void onFrame(const Json::Value& frame) override;
  void onLinkDown() override;

  void signIn(bool reportToCore);
  Json::Value signInRequest() const;
  void signOut();
  // Sends at once when signed in; after a lost session, signs in again first.
  void sendSignedIn(Json::Value request, Pending pending);
  // After the delay when one is given.
  void send(Json::Value request, Pending pending, int delayMilliseconds = 0);
  void fail(const Pending& pending, const std::string& why);
  void putSave(const std::string& value, bool retried);
  void openPage(const char* kind);
  void answerInvitation();

  void onReply(const Json::Value& reply, const Pending& pending);
  void onSignedIn(const Json::Value& reply);
  void onResumed(const Json::Value& reply);
  // Sends what waited for the session.
  void sendWaiting();
  // The session is gone for good: the room with it, and whatever waited for it.
  void sessionLost();
  void onEvent(const Json::Value& event);
  // The match was made on another node of the service: the session goes on there.
  void followRedirect(const Json::Value& event);
  // Replies that will not come any more: what the player waits on hears so.
  void failPending();

  std::unique_ptr<ServiceLink> m_link;
  PlayGameHostOptions m_options;
  CredentialFile m_credentials;
  EventSink m_sink;

  std::mutex m_mutex;
  SignIn m_signIn = SignIn::Out;
  // The core believes the player signed in: a lost session is taken up again unasked.
  bool m_coreSignedIn = false;
  bool m_reportSignIn = false;
  // The token that takes the session up again on a new connection.
  std::string m_session;
  std::int64_t m_nextId = 1;
  std::map<std::int64_t, Pending> m_pending;
  std::deque<std::pair<Json::Value, Pending>> m_afterSignIn;
  bool m_inRoom = false;
  // Sent to another node for a match and not yet taken up there.
  bool m_redirected = false;
  // The invitation last reported to the core, 0 none.
  std::int64_t m_invitation = 0;
  std::int64_t m_saveVersion = 0;
};

}  // namespace selvo::playclient
