#pragma once

#include <json/value.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "services/playd/cluster/JobThreads.h"
#include "services/playd/cluster/MatchQueue.h"
#include "services/playd/cluster/NatsConnection.h"
#include "services/playd/cluster/TicketRecord.h"

namespace selvo::playd {

struct ClusterSettings {
  std::string node;     // this node's name: letters, digits, '-' and '_'
  std::string address;  // HOST:PORT that clients are sent to
  std::chrono::milliseconds matchTimeout{30000};
};

// The shared match queue over NATS. A waiting player's ticket is a key in a JetStream
// bucket (its time to live is the match timeout, so the ticket of a dead node does not
// outlive it) and is announced to every node. Taking a ticket is a compare-and-set on the
// key's revision; the owner of a ticket takes it back the same way. On a replicated
// stream two racing compare-and-sets can both succeed, so the owner has the last word:
// it holds a place for the first claim it learns of, and a taker redirects its player
// only when the owner answers that this place is its own. Only a player without an open
// ticket takes one, and a player with a ticket takes back its own only for a ticket that
// waited longer: two waiting players on two nodes always end up in one room, and never
// in two. The room is made on the node of the ticket taken; the taker's player is
// redirected. A player on a node with clearly more rooms than another takes that other
// node's tickets first, so the rooms, and the relaying, spread over the nodes.
// Nodes announce themselves and their online players every second; tickets and players
// of a node not heard from are skipped.
// Lives on the service's loop; the calls to the bucket run on job threads of its own.
class NatsMatchQueue final : public MatchQueue {
 public:
  NatsMatchQueue(NatsConnection& nats, ClusterSettings settings, MatchQueueEvents& events);
  ~NatsMatchQueue() override = default;

  // Subscribes to the cluster's subjects; false if the client refused.
  bool start();

  bool available() const override {
    return nats_.connected() && readyGeneration_ == nats_.generation();
  }
  void enqueue(std::int64_t ticket, const Account& account) override;
  void cancel(std::int64_t ticket) override;
  void tick(Clock::time_point now) override;
  std::vector<Account> playersElsewhere() const override;

 private:
  enum class State { Fresh, Busy, Open };
  struct Local {
    std::int64_t ticket = 0;
    Account account;
    State state = State::Fresh;
    bool cancelled = false;
    // A call failed: wait for the next tick before trying again.
    bool retryLater = false;
    // A claim was turned down for a node with fewer rooms; the next one is taken.
    bool refusedOnce = false;
    OpenTicket open;  // valid in state Open
  };

  void step();
  void tryMatch(Local& local);
  // The longest-waiting ticket of another node the taker may take, among nodes with
  // fewer rooms than given; null for none.
  const OpenTicket* oldestRemote(const Local& taker, std::size_t fewerRoomsThan) const;
  std::size_t roomsAt(const std::string& node) const;
  // A young ticket of a node with clearly more rooms than this one: not taken yet.
  bool leaveToItsNode(const OpenTicket& remote, std::size_t here, std::int64_t wall) const;
  // How many rooms fewer count as clearly fewer, for a node with this many.
  static std::size_t margin(std::size_t rooms);
  // A ticket that waited longer than this open one is there to be taken.
  bool olderTicketWaits(const Local& open) const;
  void claimOwn(Local& owner, Local& taker);
  void claimRemote(const OpenTicket& remote, Local& taker);
  // A ticket of another node this node won in the bucket, waiting for its owner's answer.
  struct Awaited {
    OpenTicket target;
    std::string token;
    TicketClaim claim;
    std::int64_t ticket = 0;
    Clock::time_point asked;
    bool askedAgain = false;
  };
  void askOwner(const Awaited& awaited);
  // Where owners answer this node's notices.
  std::string takerSubject() const;
  void onAnswer(const std::string& data);
  void expireAnswers(Clock::time_point now);
  // Ready: the player goes to the owner's room; else it waits on here.
  void finishClaim(const Awaited& awaited, bool ready);
  void publish(Local& local);
  void withdraw(Local& local);
  // True when the room is ready here with a place held for exactly this claimant.
  bool handleClaim(const std::string& key, const TicketClaim& claim);
  // Publishes on the tickets subject with this node's name and rooms.
  void announce(Json::Value message);
  void announceClosed(const std::string& key);
  void onTickets(const std::string& data);
  void onClaim(const std::string& data, const std::string& reply);
  void onPresence(const std::string& data);

  Local* find(std::int64_t ticket);
  Local* findByKey(const std::string& key);
  bool alive(const std::string& node) const;
  static std::int64_t wallMilliseconds();

  // Runs a call on the bucket on the job thread, then its result on the loop.
  template <typename Result>
  void onBucket(std::function<Result(kvStore*)> call, std::function<void(Result)> done);

  NatsConnection& nats_;
  ClusterSettings settings_;
  MatchQueueEvents& events_;
  std::string incarnation_;  // keeps keys of a restarted node apart from its old ones
  std::int64_t nextKey_ = 1;
  std::map<std::int64_t, Local> local_;  // by ticket: the order of arrival
  std::map<std::string, OpenTicket> remote_;
  std::unordered_set<std::string> trying_;
  std::unordered_map<std::string, Awaited> awaited_;  // by the ticket's key
  // This node's tickets taken lately and by whom, to answer a taker's notice more than
  // once: only the claimant that holds the place hears "ready" again.
  struct Handled {
    Clock::time_point when;
    TicketClaim claim;
  };
  std::unordered_map<std::string, Handled> handled_;
  std::unordered_map<std::string, Clock::time_point> seen_;
  std::map<std::string, std::vector<Account>> playersOf_;  // by node, as last announced
  std::map<std::string, std::size_t> roomsOf_;             // by node, as last announced
  Clock::time_point now_ = Clock::now();
  Clock::time_point lastPresence_;
  // The connection's generation in which the bucket last answered; ~0 for never.
  std::uint64_t readyGeneration_ = ~std::uint64_t{0};
  bool bucketAsked_ = false;
  // Last: joined first, so no job outlives what it uses.
  JobThreads jobs_;
};

}  // namespace selvo::playd
