#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "services/playd/MatchMaker.h"
#include "services/playd/Session.h"
#include "services/playd/SignInLimiter.h"
#include "services/playd/store/Store.h"

namespace selvo::playd {

class ClientLink;
class Room;

struct ServiceSettings {
  std::chrono::milliseconds resumeWindow{10000};
  std::chrono::milliseconds matchTimeout{30000};
  int maxFailedSignIns = 5;
  std::chrono::milliseconds failedSignInWindow{60000};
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
  // The connection is gone; its session waits for a resume until the window passes.
  void linkGone(ClientLink& link, Clock::time_point now);
  // Ends sessions past the resume window and match tickets past their time.
  void tick(Clock::time_point now);
  // The service is going away: every room is told, then every connection is closed.
  void shutdown();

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

  void pairWaiting();
  std::shared_ptr<Session> sharedSession(const Session& session) const;
  void endSession(const std::shared_ptr<Session>& session, const char* reason);

  Store& store_;
  ServiceSettings settings_;
  SignInLimiter limiter_;
  QueueMatchMaker matchMaker_;
  std::unordered_map<std::string, std::shared_ptr<Session>> sessions_;  // by token
  std::unordered_map<ClientLink*, std::shared_ptr<Session>> linked_;
  std::unordered_map<std::string, Handler> handlers_;
  Clock::time_point now_;
  std::int64_t nextTicket_ = 1;
  std::int64_t nextRoom_ = 1;
  bool shuttingDown_ = false;
};

}  // namespace selvo::playd
