#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "services/playd/Invitations.h"
#include "services/playd/MatchMaker.h"
#include "services/playd/Session.h"
#include "services/playd/SignInLimiter.h"
#include "services/playd/cluster/InvitationRelay.h"
#include "services/playd/cluster/MatchQueue.h"
#include "services/playd/cluster/SessionDirectory.h"
#include "services/playd/store/Store.h"
#include "services/protocol/SendRequest.h"

namespace selvo::playd {

class BotLauncher;
class ClientLink;
class CredentialWork;
class LinkSigner;
class Room;

struct ServiceSettings {
  std::chrono::milliseconds resumeWindow{10000};
  std::chrono::milliseconds matchTimeout{30000};
  int maxFailedSignIns = 5;
  std::chrono::milliseconds failedSignInWindow{60000};
  // New accounts one address may register within the window: enough for a household or
  // a test run, too few to fill the store from one machine.
  int maxRegistrations = 20;
  std::chrono::milliseconds registrationWindow{60000};
  std::chrono::milliseconds invitationLifetime{60000};
  // A player waiting this long for a match gets a bot opponent; zero for never.
  std::chrono::milliseconds botAfter{0};
};

// The service's rules, free of sockets: sign-in and resume, quick match, rooms and the
// records kept in the store. The network layer hands it each request of a connection
// and tells it when a connection is gone; it answers through the connections' links.
// Single-threaded: everything runs on the server's one event loop.
class PlayService : private MatchQueueEvents,
                    private InvitationRelayEvents,
                    private SessionDirectoryEvents {
 public:
  using Clock = std::chrono::steady_clock;

  PlayService(Store& store, ServiceSettings settings);
  ~PlayService() override;

  void handle(ClientLink& link, const Json::Value& request, Clock::time_point now);
  // A room message read without a JSON tree; replies and relays exactly as handle() would.
  void relay(ClientLink& link, const protocol::SendRequest& request, Clock::time_point now);
  // Whether the connection's sign-in is still being checked; if so, resume runs once it
  // is answered (or never, if the connection goes first), and the connection holds its
  // later frames until then so they are handled in order.
  bool holdUntilAnswered(ClientLink& link, std::function<void()> resume);
  // Who hashes credentials off the loop; without one, sign-ins hash on the caller's thread.
  void setCredentialWork(CredentialWork* work) { credentialWork_ = work; }
  // Whether the connection has signed in or resumed and holds its session now.
  bool hasSession(ClientLink& link) const { return linked_.count(&link) != 0; }
  // The connection is gone; its session waits for a resume until the window passes.
  void linkGone(ClientLink& link, Clock::time_point now);
  // Ends sessions past the resume window and match tickets past their time.
  void tick(Clock::time_point now);
  // The service is going away: every room is told, then every connection is closed.
  void shutdown();
  // Who starts bot opponents; without one, nobody waiting gets a bot.
  void setBotLauncher(BotLauncher* launcher) { bots_ = launcher; }
  // Where page links point and what signs them; without it page_link is refused.
  void setPages(const LinkSigner* signer, unsigned short port) {
    pageSigner_ = signer;
    pagesPort_ = port;
  }

  // The invitation rules, shared by the ops and the pages. An error text, or null.
  const char* invite(const Account& from, const std::string& to, std::int64_t& invitation);
  const char* answerInvitation(const std::string& inviteeId, std::int64_t invitation, bool accept);
  // Players with a live connection, each account once.
  std::vector<Account> onlinePlayers() const;
  // With a cluster, the players online on its other nodes too; each account once.
  std::vector<Account> onlinePlayersAnywhere() const;
  std::vector<Invitation> invitationsFor(const std::string& accountId) const {
    return invitations_.addressedTo(accountId);
  }
  Store& store() { return store_; }
  // A cluster's shared queue then makes the matches; without one, this node alone does.
  void setMatchQueue(MatchQueue* queue) { queue_ = queue; }
  MatchQueueEvents& matchQueueEvents() { return *this; }
  // Invitations then reach players of the other nodes, and theirs reach players here.
  void setInvitationRelay(InvitationRelay* relay) { relay_ = relay; }
  InvitationRelayEvents& invitationRelayEvents() { return *this; }
  // A resume with a token unknown here then asks the other nodes for its session.
  void setSessionDirectory(SessionDirectory* directory) { directory_ = directory; }
  SessionDirectoryEvents& sessionDirectoryEvents() { return *this; }

 private:
  using Handler = void (PlayService::*)(Session&, const Json::Value&, Json::Value&);

  // Pending sign-ins, by connection; the serial tells a later sign-in on a reused
  // address from the one an answer was for.
  struct PendingSignIn {
    std::uint64_t serial = 0;
    bool wantsReply = true;
    std::string account;  // the account whose credential is checked; empty for a new one
    std::function<void()> resume;
  };

  // True when the answer goes out later, once the credential work is done.
  bool signIn(ClientLink& link, const Json::Value& request, Json::Value& reply,
              Clock::time_point now);
  bool checkCredential(ClientLink& link, const std::string& accountId,
                       const std::string& credential, const Json::Value& reply, bool wantsReply);
  bool registerNewAccount(ClientLink& link, const std::string& displayName,
                          const Json::Value& reply, bool wantsReply);
  // Hands work to the workers, or runs it here without them; false when they are full.
  // done runs only if the connection is still there and waiting for this sign-in.
  bool runCredentialWork(ClientLink& link, bool wantsReply, const std::string& account,
                         std::function<void()> work, std::function<void(ClientLink&)> done);
  void forgetSignIn(ClientLink& link);
  // Sends a sign-in's reply and what follows it, then lets the connection go on.
  void answerSignIn(ClientLink& link, const Json::Value& reply);
  // The session to hand the link to once the reply is out, so held events follow it.
  // Deferred: the reply goes out later, once the other nodes have been asked.
  std::shared_ptr<Session> resume(ClientLink& link, const Json::Value& request, Json::Value& reply,
                                  bool& deferred);
  void lookUpElsewhere(ClientLink& link, std::int64_t id, const std::string& token);
  void startSession(ClientLink& link, const Account& account, Json::Value& reply);

  void match(Session& session, const Json::Value& request, Json::Value& reply);
  void send(Session& session, const Json::Value& request, Json::Value& reply);
  void leave(Session& session, const Json::Value& request, Json::Value& reply);
  void boardSubmit(Session& session, const Json::Value& request, Json::Value& reply);
  void boardGet(Session& session, const Json::Value& request, Json::Value& reply);
  void achievement(Session& session, const Json::Value& request, Json::Value& reply);
  void savePut(Session& session, const Json::Value& request, Json::Value& reply);
  void saveGet(Session& session, const Json::Value& request, Json::Value& reply);
  void inviteOp(Session& session, const Json::Value& request, Json::Value& reply);
  void inviteAnswerOp(Session& session, const Json::Value& request, Json::Value& reply);
  void pageLink(Session& session, const Json::Value& request, Json::Value& reply);

  void deliverInvitation(Session& session, const Invitation& invitation, bool atSignIn);
  void endInvitation(const Invitation& invitation, const char* reason);
  // A session of the account that has a connection, preferring one outside a room.
  std::shared_ptr<Session> liveSessionOf(const std::string& accountId) const;
  void launchBots();

  void pairWaiting();
  // Ends a waiting ticket here and in the shared queue.
  void cancelTicket(Session& session);
  std::shared_ptr<Session> sessionWithTicket(std::int64_t ticket) const;
  void pairLocal(std::int64_t first, std::int64_t second) override;
  void redirect(std::int64_t ticket, const std::string& address, const std::string& token) override;
  void claimed(std::int64_t ticket, const Account& claimant, const std::string& tokenHash) override;
  std::vector<Account> playersHere() const override;
  std::size_t roomsHere() const override { return *openRooms_; }
  // The session a redirected player takes up with its transfer token, if one waits for it.
  std::shared_ptr<Session> takeTransfer(const std::string& token);
  // A place for a player of another node, kept like a dropped session until it arrives.
  std::shared_ptr<Session> holdPlace(const Account& newcomer, const std::string& tokenHash);
  // Sends the player to the node at the address, where the token takes up its place.
  void sendAway(const std::shared_ptr<Session>& session, const std::string& address,
                const std::string& token);
  void invitedElsewhere(const Invitation& invitation) override;
  const char* answeredElsewhere(std::int64_t invitation, const Account& invitee, bool accept,
                                const std::string& tokenHash) override;
  // The answer to a copy of another node's invitation goes there.
  const char* answerElsewhere(const Invitation& copy, bool accept);
  bool holdsSession(const std::string& tokenHash) const override;
  static bool isTransferKey(const std::string& token) { return !token.empty() && token[0] == '='; }
  void openRoom(const std::shared_ptr<Session>& first, const std::shared_ptr<Session>& second);
  std::shared_ptr<Session> sharedSession(const Session& session) const;
  void endSession(const std::shared_ptr<Session>& session, const char* reason);

  Store& store_;
  ServiceSettings settings_;
  SignInLimiter limiter_;
  SignInLimiter registrations_;
  QueueMatchMaker matchMaker_;
  InvitationBook invitations_;
  BotLauncher* bots_ = nullptr;
  CredentialWork* credentialWork_ = nullptr;
  std::unordered_map<ClientLink*, PendingSignIn> pendingSignIns_;
  // One credential check per account at a time, so failures are counted before the next
  // guess is tried however many connections send them.
  std::unordered_set<std::string> accountsChecking_;
  std::uint64_t nextSignIn_ = 1;
  MatchQueue* queue_ = nullptr;
  InvitationRelay* relay_ = nullptr;
  SessionDirectory* directory_ = nullptr;
  // Resume requests waiting for the other nodes' answer, by connection.
  std::unordered_multimap<ClientLink*, std::int64_t> lookups_;
  const LinkSigner* pageSigner_ = nullptr;
  unsigned short pagesPort_ = 0;
  // Names given to bots launched but not yet signed in: their sessions never ask for bots.
  std::unordered_set<std::string> botNames_;
  std::int64_t nextBot_ = 1;
  std::unordered_map<std::string, std::shared_ptr<Session>> sessions_;  // by token
  std::unordered_map<ClientLink*, std::shared_ptr<Session>> linked_;
  std::unordered_map<std::string, Handler> handlers_;
  Clock::time_point now_;
  std::int64_t nextTicket_ = 1;
  std::int64_t nextRoom_ = 1;
  // The rooms alive now, for the cluster's spreading of new rooms over its nodes.
  std::shared_ptr<std::size_t> openRooms_ = std::make_shared<std::size_t>(0);
  bool shuttingDown_ = false;
};

}  // namespace selvo::playd
