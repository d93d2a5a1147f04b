#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "services/playd/Invitations.h"
#include "services/playd/MatchMaker.h"
#include "services/playd/Session.h"
#include "services/playd/SignInLimiter.h"
#include "services/playd/store/Store.h"
#include "services/protocol/SendRequest.h"

namespace selvo::playd {

class BotLauncher;
class ClientLink;
class LinkSigner;
class Room;

struct ServiceSettings {
  std::chrono::milliseconds resumeWindow{10000};
  std::chrono::milliseconds matchTimeout{30000};
  int maxFailedSignIns = 5;
  std::chrono::milliseconds failedSignInWindow{60000};
  std::chrono::milliseconds invitationLifetime{60000};
  // A player waiting this long for a match gets a bot opponent; zero for never.
  std::chrono::milliseconds botAfter{0};
};

// The service's rules, free of sockets: sign-in and resume, quick match, rooms and the
// records kept in the store. The network layer hands it each request of a connection
// and tells it when a connection is gone; it answers through the connections' links.
// Single-threaded: everything runs on the server's one event loop.
class PlayService {
 public:
  using Clock = std::chrono::steady_clock;

  PlayService(Store& store, ServiceSettings settings);
  ~PlayService();

  void handle(ClientLink& link, const Json::Value& request, Clock::time_point now);
  // A room message read without a JSON tree; replies and relays exactly as handle() would.
  void relay(ClientLink& link, const protocol::SendRequest& request, Clock::time_point now);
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
  std::vector<Invitation> invitationsFor(const std::string& accountId) const {
    return invitations_.addressedTo(accountId);
  }
  Store& store() { return store_; }

 private:
  using Handler = void (PlayService::*)(Session&, const Json::Value&, Json::Value&);

  void signIn(ClientLink& link, const Json::Value& request, Json::Value& reply,
              Clock::time_point now);
  // The session to hand the link to once the reply is out, so held events follow it.
  std::shared_ptr<Session> resume(ClientLink& link, const Json::Value& request, Json::Value& reply);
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
  void openRoom(const std::shared_ptr<Session>& first, const std::shared_ptr<Session>& second);
  std::shared_ptr<Session> sharedSession(const Session& session) const;
  void endSession(const std::shared_ptr<Session>& session, const char* reason);

  Store& store_;
  ServiceSettings settings_;
  SignInLimiter limiter_;
  QueueMatchMaker matchMaker_;
  InvitationBook invitations_;
  BotLauncher* bots_ = nullptr;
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
  bool shuttingDown_ = false;
};

}  // namespace selvo::playd
