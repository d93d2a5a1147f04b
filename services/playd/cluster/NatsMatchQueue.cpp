#include "services/playd/cluster/NatsMatchQueue.h"

#include <json/value.h>

#include <optional>
#include <vector>

#include "services/playd/Log.h"
#include "services/playd/store/CredentialHash.h"
#include "services/protocol/FrameReader.h"
#include "services/protocol/FrameWriter.h"
#include "services/protocol/Messages.h"

namespace selvo::playd {

namespace proto = selvo::protocol;

namespace {

constexpr const char* kBucket = "selvo_playd_tickets";
constexpr const char* kTicketsSubject = "selvo.playd.tickets";
constexpr const char* kPresenceSubject = "selvo.playd.presence";
constexpr const char* kClaimsSubject = "selvo.playd.claims.";
constexpr const char* kTakerSubject = "selvo.playd.takers.";
constexpr auto kPresenceInterval = std::chrono::seconds(1);
// Three missed announcements: the node is taken for gone.
constexpr auto kPresenceTimeout = std::chrono::seconds(3);
constexpr int kIncarnationBytes = 4;
constexpr int kTransferTokenBytes = 24;
// How long a node that took a ticket waits for the owner to make the room.
constexpr auto kClaimWait = std::chrono::milliseconds(2000);
// The bucket's calls wait on the servers' round trips: several at once keep one node's
// matches from queueing behind each other's.
constexpr int kBucketThreads = 4;
// A node counts as having fewer rooms than this one when it has fewer by more than
// this node's rooms / kRoomMarginShare + kRoomMargin: small differences keep the usual
// order (tickets of this node, then the one that waited longest).
constexpr std::size_t kRoomMarginShare = 16;
constexpr std::size_t kRoomMargin = 4;
// A young ticket of a node with clearly more rooms is left a while to that node's own
// players or to nodes with fewer rooms: taking it would put one more room there. Past
// this wait it is taken as any other, so no two waiting players are kept apart for long.
constexpr std::int64_t kBusierNodesTicketWaitMs = 300;
// Longer than any taker waits for its answer.
constexpr auto kHandledMemory = std::chrono::seconds(30);

struct Entry {
  std::string value;
  std::uint64_t revision = 0;
};

std::optional<Entry> readEntry(kvStore* bucket, const std::string& key) {
  kvEntry* entry = nullptr;
  if (bucket == nullptr || kvStore_Get(&entry, bucket, key.c_str()) != NATS_OK) return std::nullopt;
  Entry read{std::string(static_cast<const char*>(kvEntry_Value(entry)),
                         static_cast<std::size_t>(kvEntry_ValueLen(entry))),
             kvEntry_Revision(entry)};
  kvEntry_Destroy(entry);
  return read;
}

// Whether the bucket's stream answers a read at all: a key that is not there will do.
bool answers(kvStore* bucket) {
  kvEntry* entry = nullptr;
  if (bucket == nullptr) return false;
  const natsStatus status = kvStore_Get(&entry, bucket, "ready");
  kvEntry_Destroy(entry);
  return status == NATS_OK || status == NATS_NOT_FOUND;
}

std::uint64_t createKey(kvStore* bucket, const std::string& key, const std::string& value) {
  std::uint64_t revision = 0;
  if (bucket == nullptr || kvStore_Create(&revision, bucket, key.c_str(), value.data(),
                                          static_cast<int>(value.size())) != NATS_OK)
    return 0;
  return revision;
}

bool updateKey(kvStore* bucket, const std::string& key, const std::string& value,
               std::uint64_t last) {
  std::uint64_t revision = 0;
  return bucket != nullptr && kvStore_Update(&revision, bucket, key.c_str(), value.data(),
                                             static_cast<int>(value.size()), last) == NATS_OK;
}

void deleteKey(kvStore* bucket, const std::string& key) {
  if (bucket != nullptr) kvStore_Delete(bucket, key.c_str());
}

bool sameClaim(const TicketClaim& a, const TicketClaim& b) {
  return a.node == b.node && a.account.id == b.account.id && a.tokenHash == b.tokenHash;
}

}  // namespace

NatsMatchQueue::NatsMatchQueue(NatsConnection& nats, ClusterSettings settings,
                               MatchQueueEvents& events)
    : nats_(nats),
      settings_(std::move(settings)),
      events_(events),
      incarnation_(randomHex(kIncarnationBytes)),
      jobs_(kBucketThreads) {}

bool NatsMatchQueue::start() {
  return nats_.subscribe(kTicketsSubject, [this](const std::string& data,
                                                 const std::string&) { onTickets(data); }) &&
         nats_.subscribe(
             kClaimsSubject + settings_.node,
             [this](const std::string& data, const std::string& reply) { onClaim(data, reply); }) &&
         nats_.subscribe(kPresenceSubject, [this](const std::string& data,
                                                  const std::string&) { onPresence(data); }) &&
         nats_.subscribe(takerSubject(),
                         [this](const std::string& data, const std::string&) { onAnswer(data); });
}

template <typename Result>
void NatsMatchQueue::onBucket(std::function<Result(kvStore*)> call,
                              std::function<void(Result)> done) {
  const std::int64_t ttl = settings_.matchTimeout.count();
  jobs_.run([this, ttl, call = std::move(call), done = std::move(done)] {
    Result result = call(nats_.bucket(kBucket, ttl));
    nats_.post([done, result = std::move(result)] { done(result); });
  });
}

void NatsMatchQueue::enqueue(std::int64_t ticket, const Account& account) {
  Local local;
  local.ticket = ticket;
  local.account = account;
  local_[ticket] = std::move(local);
  step();
}

void NatsMatchQueue::cancel(std::int64_t ticket) {
  Local* local = find(ticket);
  if (local == nullptr) return;
  local->cancelled = true;
  if (local->state == State::Fresh)
    local_.erase(ticket);
  else if (local->state == State::Open)
    withdraw(*local);
  // A ticket in the middle of a call is settled when the call answers.
}

void NatsMatchQueue::tick(Clock::time_point now) {
  now_ = now;
  for (auto& [ticket, local] : local_) local.retryLater = false;
  if (now - lastPresence_ >= kPresenceInterval && nats_.connected()) {
    lastPresence_ = now;
    nats_.publish(kPresenceSubject, encodePresence({settings_.node, settings_.address,
                                                    events_.playersHere(), events_.roomsHere()}));
  }
  expireAnswers(now);
  for (auto it = handled_.begin(); it != handled_.end();)
    it = now - it->second.when > kHandledMemory ? handled_.erase(it) : std::next(it);
  const std::int64_t wall = wallMilliseconds();
  for (auto it = remote_.begin(); it != remote_.end();)
    it = it->second.expires <= wall && trying_.count(it->first) == 0 ? remote_.erase(it)
                                                                     : std::next(it);
  // After a reconnection JetStream may still be electing its leaders: ask the bucket
  // before taking matches again.
  const std::uint64_t generation = nats_.generation();
  if (readyGeneration_ != generation && !bucketAsked_ && nats_.connected()) {
    bucketAsked_ = true;
    onBucket<bool>([](kvStore* bucket) { return answers(bucket); },
                   [this, generation](bool ready) {
                     bucketAsked_ = false;
                     if (!ready || generation != nats_.generation()) return;
                     readyGeneration_ = generation;
                     logLine("cluster: match queue ready");
                   });
  }
  step();
}

void NatsMatchQueue::step() {
  if (!available()) return;
  std::vector<std::int64_t> tickets;
  for (const auto& [ticket, local] : local_) tickets.push_back(ticket);
  for (std::int64_t ticket : tickets) {
    Local* local = find(ticket);
    if (local == nullptr || local->cancelled || local->retryLater) continue;
    if (local->state == State::Fresh) {
      tryMatch(*local);
    } else if (local->state == State::Open && olderTicketWaits(*local)) {
      // Another ticket waited longer: take this one back, then take that one.
      withdraw(*local);
    }
  }
}

bool NatsMatchQueue::olderTicketWaits(const Local& open) const {
  for (const auto& [ticket, other] : local_)
    if (ticket != open.ticket && other.state == State::Open && !other.cancelled &&
        other.account.id != open.account.id && waitedLonger(other.open, open.open))
      return true;
  const std::size_t here = events_.roomsHere();
  const std::int64_t wall = wallMilliseconds();
  for (const auto& [key, remote] : remote_)
    if (trying_.count(key) == 0 && alive(remote.node) && remote.account.id != open.account.id &&
        waitedLonger(remote, open.open) && !leaveToItsNode(remote, here, wall))
      return true;
  return false;
}

bool NatsMatchQueue::leaveToItsNode(const OpenTicket& remote, std::size_t here,
                                    std::int64_t wall) const {
  const std::size_t there = roomsAt(remote.node);
  return there > here + margin(there) && wall - remote.since < kBusierNodesTicketWaitMs;
}

std::size_t NatsMatchQueue::margin(std::size_t rooms) {
  return rooms / kRoomMarginShare + kRoomMargin;
}

void NatsMatchQueue::tryMatch(Local& taker) {
  // A room goes to the node of the ticket taken. While a node has clearly fewer rooms
  // than this one, its tickets are taken first, so the rooms spread over the nodes.
  const std::size_t here = events_.roomsHere();
  const std::size_t lighter = here - std::min(here, margin(here));
  if (const OpenTicket* toLighter = oldestRemote(taker, lighter))
    return claimRemote(*toLighter, taker);
  for (auto& [ticket, owner] : local_) {
    if (ticket == taker.ticket || owner.state != State::Open || owner.cancelled ||
        owner.account.id == taker.account.id)
      continue;
    return claimOwn(owner, taker);
  }
  if (const OpenTicket* oldest = oldestRemote(taker, SIZE_MAX)) return claimRemote(*oldest, taker);
  publish(taker);
}

const OpenTicket* NatsMatchQueue::oldestRemote(const Local& taker,
                                               std::size_t fewerRoomsThan) const {
  const OpenTicket* oldest = nullptr;
  const std::int64_t wall = wallMilliseconds();
  const std::size_t here = events_.roomsHere();
  for (const auto& [key, remote] : remote_) {
    if (trying_.count(key) != 0 || remote.expires <= wall || !alive(remote.node) ||
        remote.account.id == taker.account.id || roomsAt(remote.node) >= fewerRoomsThan ||
        leaveToItsNode(remote, here, wall))
      continue;
    if (oldest == nullptr || waitedLonger(remote, *oldest)) oldest = &remote;
  }
  return oldest;
}

std::size_t NatsMatchQueue::roomsAt(const std::string& node) const {
  const auto found = roomsOf_.find(node);
  return found == roomsOf_.end() ? 0 : found->second;
}

void NatsMatchQueue::claimOwn(Local& owner, Local& taker) {
  owner.state = State::Busy;
  taker.state = State::Busy;
  const std::string key = owner.open.key;
  const std::uint64_t revision = owner.open.revision;
  const std::string claim = encodeClaim({settings_.node, taker.account, std::string()});
  const std::int64_t first = owner.ticket;
  const std::int64_t second = taker.ticket;
  onBucket<bool>(
      [key, claim, revision](kvStore* bucket) {
        if (!updateKey(bucket, key, claim, revision)) return false;
        deleteKey(bucket, key);
        return true;
      },
      [this, key, first, second](bool taken) {
        if (taken) {
          local_.erase(first);
          local_.erase(second);
          events_.pairLocal(first, second);
          announceClosed(key);
          return step();
        }
        // Another node took it first; its claim is on the way.
        if (Local* stillOpen = find(first)) {
          stillOpen->state = State::Open;
          if (stillOpen->cancelled) withdraw(*stillOpen);
        }
        if (Local* waiting = find(second)) {
          waiting->state = State::Fresh;
          waiting->retryLater = !nats_.connected();
          if (waiting->cancelled) local_.erase(second);
        }
        step();
      });
}

void NatsMatchQueue::claimRemote(const OpenTicket& remote, Local& taker) {
  taker.state = State::Busy;
  trying_.insert(remote.key);
  Awaited awaited;
  awaited.target = remote;
  awaited.token = randomHex(kTransferTokenBytes);
  awaited.claim = TicketClaim{settings_.node, taker.account, transferTokenHash(awaited.token)};
  awaited.ticket = taker.ticket;
  const std::string value = encodeClaim(awaited.claim);
  onBucket<bool>([key = remote.key, revision = remote.revision,
                  value](kvStore* bucket) { return updateKey(bucket, key, value, revision); },
                 [this, awaited](bool won) mutable {
                   if (!won) return finishClaim(awaited, false);
                   // The player is sent over only once the owner has the room ready, or it could
                   // arrive first. The answer comes back on the loop; the job threads never wait on
                   // it.
                   awaited.asked = Clock::now();
                   const std::string key = awaited.target.key;
                   awaited_[key] = std::move(awaited);
                   askOwner(awaited_[key]);
                 });
}

void NatsMatchQueue::askOwner(const Awaited& awaited) {
  Json::Value notice(Json::objectValue);
  notice["key"] = awaited.target.key;
  notice["claim"] = encodeClaim(awaited.claim);
  nats_.publishRequest(kClaimsSubject + awaited.target.node, takerSubject(),
                       proto::compactJson(notice));
}

std::string NatsMatchQueue::takerSubject() const {
  return kTakerSubject + settings_.node + "." + incarnation_;
}

void NatsMatchQueue::onAnswer(const std::string& data) {
  Json::Value answer;
  if (!proto::parseJsonObject(data, answer)) return;
  const auto key = proto::stringField(answer, "key");
  const auto found = key ? awaited_.find(*key) : awaited_.end();
  if (found == awaited_.end()) return;
  const Awaited awaited = std::move(found->second);
  awaited_.erase(found);
  const bool ready = proto::boolField(answer, "ok").value_or(false);
  if (!ready)
    logLine("cluster: ticket " + std::to_string(awaited.ticket) + " waits on: node " +
            awaited.target.node + " holds no place for it");
  finishClaim(awaited, ready);
}

void NatsMatchQueue::expireAnswers(Clock::time_point now) {
  std::vector<std::string> late;
  for (auto& [key, awaited] : awaited_) {
    if (now - awaited.asked >= kClaimWait) {
      late.push_back(key);
    } else if (!awaited.askedAgain && now - awaited.asked >= kClaimWait / 2) {
      // A notice lost while a server went away: the owner answers the same claimant again.
      awaited.askedAgain = true;
      askOwner(awaited);
    }
  }
  for (const std::string& key : late) {
    const Awaited awaited = std::move(awaited_[key]);
    awaited_.erase(key);
    logLine("cluster: ticket " + std::to_string(awaited.ticket) + " waits on: node " +
            awaited.target.node + " did not answer");
    finishClaim(awaited, false);
  }
}

void NatsMatchQueue::finishClaim(const Awaited& awaited, bool ready) {
  trying_.erase(awaited.target.key);
  remote_.erase(awaited.target.key);
  const std::int64_t ticket = awaited.ticket;
  if (!ready) {
    if (Local* waiting = find(ticket)) {
      waiting->state = State::Fresh;
      waiting->retryLater = !nats_.connected();
      if (waiting->cancelled) local_.erase(ticket);
    }
    return step();
  }
  announceClosed(awaited.target.key);
  local_.erase(ticket);
  // Counted there before the node's next announcement says so.
  ++roomsOf_[awaited.target.node];
  logLine("cluster: ticket " + std::to_string(ticket) + " joins a room on node " +
          awaited.target.node);
  events_.redirect(ticket, awaited.target.address, awaited.token);
  step();
}

void NatsMatchQueue::publish(Local& waiting) {
  waiting.state = State::Busy;
  OpenTicket open;
  open.key = settings_.node + "." + incarnation_ + "." + std::to_string(nextKey_++);
  open.node = settings_.node;
  open.address = settings_.address;
  open.account = waiting.account;
  open.since = wallMilliseconds();
  open.expires = open.since + settings_.matchTimeout.count();
  const std::int64_t ticket = waiting.ticket;
  onBucket<std::uint64_t>(
      [open](kvStore* bucket) { return createKey(bucket, open.key, encodeOpenTicket(open)); },
      [this, ticket, open](std::uint64_t revision) {
        Local* local = find(ticket);
        if (local == nullptr) return;
        if (revision == 0) {
          local->state = State::Fresh;
          local->retryLater = true;
          if (local->cancelled) local_.erase(ticket);
          return;
        }
        local->state = State::Open;
        local->open = open;
        local->open.revision = revision;
        Json::Value announcement;
        proto::parseJsonObject(encodeOpenTicket(local->open), announcement);
        Json::Value message(Json::objectValue);
        message["open"] = announcement;
        announce(std::move(message));
        if (local->cancelled) return withdraw(*local);
        step();
      });
}

void NatsMatchQueue::withdraw(Local& open) {
  open.state = State::Busy;
  const std::string key = open.open.key;
  const std::uint64_t revision = open.open.revision;
  const std::int64_t ticket = open.ticket;
  // Either the ticket is taken back, or it was taken: then the entry says by whom.
  using Outcome = std::optional<std::string>;
  onBucket<Outcome>(
      [key, revision](kvStore* bucket) -> Outcome {
        if (updateKey(bucket, key, withdrawnTicket(), revision)) {
          deleteKey(bucket, key);
          return std::string();
        }
        const std::optional<Entry> entry = readEntry(bucket, key);
        if (!entry) return std::nullopt;
        return entry->value;
      },
      [this, key, ticket](Outcome outcome) {
        if (outcome && outcome->empty()) {
          announceClosed(key);
          if (Local* local = find(ticket)) {
            if (local->cancelled) {
              local_.erase(ticket);
            } else {
              local->state = State::Fresh;
              local->open = OpenTicket{};
            }
          }
          return step();
        }
        if (outcome)
          if (const std::optional<TicketClaim> claim = decodeClaim(*outcome))
            if (claim->node != settings_.node) {
              handleClaim(key, *claim);
              return;
            }
        // The cluster did not answer: the bucket's time to live ends the ticket.
        if (Local* local = find(ticket)) {
          if (local->cancelled) {
            local_.erase(ticket);
          } else {
            local->state = State::Open;
            local->retryLater = true;
          }
        }
      });
}

bool NatsMatchQueue::handleClaim(const std::string& key, const TicketClaim& claim) {
  if (claim.node == settings_.node) return false;
  Local* local = findByKey(key);
  // Learnt first from the bucket, then from the taker's notice: the room is ready, but
  // only for the one claimant whose place is held; any other taker keeps its player.
  if (local == nullptr) {
    const auto found = handled_.find(key);
    return found != handled_.end() && sameClaim(found->second.claim, claim);
  }
  const std::int64_t ticket = local->ticket;
  onBucket<bool>(
      [key](kvStore* bucket) {
        deleteKey(bucket, key);
        return true;
      },
      [](bool) {});
  // The room would be made here, though the claimant's node has clearly fewer rooms:
  // once per player, the ticket ends unmatched and the player looks again, when it
  // takes the tickets of nodes with fewer rooms first. Every claimant of it hears gone.
  const std::size_t here = events_.roomsHere();
  if (local->state == State::Open && !local->refusedOnce &&
      here > roomsAt(claim.node) + margin(here)) {
    handled_[key] = Handled{now_, TicketClaim{}};
    local->refusedOnce = true;
    local->state = State::Fresh;
    local->open = OpenTicket{};
    announceClosed(key);
    step();
    return false;
  }
  handled_[key] = Handled{now_, claim};
  local_.erase(ticket);
  logLine("cluster: ticket " + std::to_string(ticket) + " taken by node " + claim.node);
  events_.claimed(ticket, claim.account, claim.tokenHash);
  announce(Json::Value(Json::objectValue));
  step();
  return true;
}

void NatsMatchQueue::announce(Json::Value message) {
  message["node"] = settings_.node;
  message["rooms"] = Json::UInt64{events_.roomsHere()};
  nats_.publish(kTicketsSubject, proto::compactJson(message));
}

void NatsMatchQueue::announceClosed(const std::string& key) {
  Json::Value closed(Json::objectValue);
  closed["closed"] = key;
  announce(std::move(closed));
}

void NatsMatchQueue::onTickets(const std::string& data) {
  Json::Value message;
  if (!proto::parseJsonObject(data, message)) return;
  // Every announcement brings its node's rooms, fresher than its last presence.
  const auto node = proto::stringField(message, "node");
  const std::optional<std::size_t> rooms = roomCount(message);
  if (node && *node != settings_.node && rooms) roomsOf_[*node] = *rooms;
  if (const auto closed = proto::stringField(message, "closed")) {
    if (trying_.count(*closed) == 0) remote_.erase(*closed);
    return;
  }
  const Json::Value& open = message["open"];
  if (!open.isObject()) return;
  std::optional<OpenTicket> ticket = decodeOpenTicket(proto::compactJson(open));
  if (!ticket || ticket->key.empty() || ticket->revision == 0 || ticket->node == settings_.node)
    return;
  seen_[ticket->node] = Clock::now();
  remote_[ticket->key] = std::move(*ticket);
  step();
}

void NatsMatchQueue::onClaim(const std::string& data, const std::string& reply) {
  Json::Value notice;
  bool ready = false;
  if (proto::parseJsonObject(data, notice)) {
    const auto key = proto::stringField(notice, "key");
    const auto value = proto::stringField(notice, "claim");
    const std::optional<TicketClaim> claim = value ? decodeClaim(*value) : std::nullopt;
    ready = key && claim && handleClaim(*key, *claim);
  }
  if (reply.empty()) return;
  Json::Value answer(Json::objectValue);
  answer["key"] = proto::stringField(notice, "key").value_or("");
  answer["ok"] = ready;
  nats_.publish(reply, proto::compactJson(answer));
}

void NatsMatchQueue::onPresence(const std::string& data) {
  std::optional<NodePresence> presence = decodePresence(data);
  if (!presence || presence->node == settings_.node) return;
  seen_[presence->node] = Clock::now();
  roomsOf_[presence->node] = presence->rooms;
  playersOf_[presence->node] = std::move(presence->players);
}

std::vector<Account> NatsMatchQueue::playersElsewhere() const {
  std::vector<Account> players;
  for (const auto& [node, theirs] : playersOf_)
    if (alive(node)) players.insert(players.end(), theirs.begin(), theirs.end());
  return players;
}

NatsMatchQueue::Local* NatsMatchQueue::find(std::int64_t ticket) {
  const auto found = local_.find(ticket);
  return found == local_.end() ? nullptr : &found->second;
}

NatsMatchQueue::Local* NatsMatchQueue::findByKey(const std::string& key) {
  for (auto& [ticket, local] : local_)
    if (local.state != State::Fresh && local.open.key == key) return &local;
  return nullptr;
}

bool NatsMatchQueue::alive(const std::string& node) const {
  const auto found = seen_.find(node);
  return found != seen_.end() && Clock::now() - found->second < kPresenceTimeout;
}

std::int64_t NatsMatchQueue::wallMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace selvo::playd
