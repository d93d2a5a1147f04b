/*
 * Wraps the NATS C client: open() builds the options, connects and obtains a JetStream context,
 * after which callers publish, request, subscribe or fetch the one cached key-value bucket. Client
 * threads enter through static callbacks whose closure is a raw pointer to this object or to a
 * Subscription, so both must keep their address while callbacks can fire. Incoming messages are
 * copied and passed to the poster, while the connection callbacks touch only atomics. The
 * subscription list has no lock, so subscribe() calls must not overlap.
 */
#include "services/playd/cluster/NatsConnection.h"

namespace selvo::playd {

namespace {
// Short waits keep a node's view of the cluster fresh after a server goes away.
constexpr std::int64_t kReconnectWaitMs = 250;
constexpr std::int64_t kConnectTimeoutMs = 1000;
constexpr std::int64_t kJetStreamWaitMs = 1000;
constexpr int kMaxReplicas = 3;

// Frees the options on each way out of open(), which is fine after connecting because the client
// works on its own copy.
struct OptionsHolder {
  natsOptions* options = nullptr;
  ~OptionsHolder() { natsOptions_Destroy(options); }
};

}  // namespace

std::unique_ptr<NatsConnection> NatsConnection::open(const NatsSettings& settings, Poster poster,
                                                     std::string& error) {
  std::unique_ptr<NatsConnection> nats(new NatsConnection(std::move(poster)));
  OptionsHolder holder;
  if (natsOptions_Create(&holder.options) != NATS_OK) {
    error = "NATS options";
    return nullptr;
  }
  natsOptions* options = holder.options;
  std::vector<const char*> servers;
  for (const std::string& server : settings.servers) servers.push_back(server.c_str());
  natsStatus status =
      natsOptions_SetServers(options, servers.data(), static_cast<int>(servers.size()));
  // Each step runs only while the status is still good, so the first failure is the one reported
  // below.
  if (status == NATS_OK && !settings.token.empty())
    status = natsOptions_SetToken(options, settings.token.c_str());
  if (status == NATS_OK && !settings.user.empty())
    status = natsOptions_SetUserInfo(options, settings.user.c_str(), settings.password.c_str());
  if (status == NATS_OK && !settings.name.empty())
    status = natsOptions_SetName(options, settings.name.c_str());
  // Match traffic is small and waits on the answer: no batching of writes.
  if (status == NATS_OK) status = natsOptions_SetSendAsap(options, true);
  // A negative count means the client never gives up reconnecting.
  if (status == NATS_OK) status = natsOptions_SetMaxReconnect(options, -1);
  if (status == NATS_OK) status = natsOptions_SetReconnectWait(options, kReconnectWaitMs);
  if (status == NATS_OK) status = natsOptions_SetTimeout(options, kConnectTimeoutMs);
  // A request made while no server answers fails at once instead of waiting its timeout.
  if (status == NATS_OK) status = natsOptions_SetFailRequestsOnDisconnect(options, true);
  if (status == NATS_OK)
    status = natsOptions_SetDisconnectedCB(options, &NatsConnection::onDown, nats.get());
  if (status == NATS_OK)
    status = natsOptions_SetReconnectedCB(options, &NatsConnection::onUp, nats.get());
  if (status == NATS_OK)
    status = natsOptions_SetRetryOnFailedConnect(options, true, &NatsConnection::onUp, nats.get());
  if (status != NATS_OK) {
    error = std::string("NATS options: ") + natsStatus_GetText(status);
    return nullptr;
  }
  // With retry enabled, a cluster that is down gives NATS_NOT_YET_CONNECTED: the object is still
  // returned, with connected_ false until onUp() runs on a client thread.
  status = natsConnection_Connect(&nats->connection_, options);
  if (status == NATS_OK) {
    nats->connected_ = true;
  } else if (status != NATS_NOT_YET_CONNECTED) {
    error = std::string("NATS: ") + natsStatus_GetText(status);
    return nullptr;
  }
  jsOptions jsOptions;
  jsOptions_Init(&jsOptions);
  jsOptions.Wait = kJetStreamWaitMs;
  if (natsConnection_JetStream(&nats->jetStream_, nats->connection_, &jsOptions) != NATS_OK) {
    error = "NATS: no JetStream context";
    return nullptr;
  }
  return nats;
}

// Also runs when open() fails halfway, so handles may still be null. Closing comes before the
// subscriptions are destroyed, and the connection itself goes last because the other handles were
// made from it.
NatsConnection::~NatsConnection() {
  for (const auto& subscription : subscriptions_) natsSubscription_Unsubscribe(subscription->sub);
  if (connection_ != nullptr) natsConnection_Close(connection_);
  for (const auto& subscription : subscriptions_) natsSubscription_Destroy(subscription->sub);
  kvStore_Destroy(bucket_);
  jsCtx_Destroy(jetStream_);
  natsConnection_Destroy(connection_);
}

void NatsConnection::onUp(natsConnection*, void* closure) {
  auto* nats = static_cast<NatsConnection*>(closure);
  // The number rises before connected_ turns true, so a reader that sees the connection back also
  // sees the new generation. One loss and return raises it by two.
  ++nats->generation_;
  nats->connected_ = true;
}

void NatsConnection::onDown(natsConnection*, void* closure) {
  auto* nats = static_cast<NatsConnection*>(closure);
  nats->connected_ = false;
  ++nats->generation_;
}

void NatsConnection::onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure) {
  auto* subscription = static_cast<Subscription*>(closure);
  // Copied by length, so zero bytes survive, and before the message is destroyed, since the posted
  // work runs later.
  std::string data(natsMsg_GetData(msg), static_cast<std::size_t>(natsMsg_GetDataLength(msg)));
  const char* reply = natsMsg_GetReply(msg);
  std::string replyTo = reply != nullptr ? reply : "";
  natsMsg_Destroy(msg);
  // The work holds a plain pointer to the Subscription, so it must run before this object is
  // destroyed.
  subscription->owner->poster_(
      [subscription, data = std::move(data), replyTo = std::move(replyTo)] {
        subscription->handler(data, replyTo);
      });
}

bool NatsConnection::publish(const std::string& subject, const std::string& data) {
  // Success means the client took the message, not that another node received it.
  return natsConnection_Publish(connection_, subject.c_str(), data.data(),
                                static_cast<int>(data.size())) == NATS_OK;
}

bool NatsConnection::publishRequest(const std::string& subject, const std::string& reply,
                                    const std::string& data) {
  return natsConnection_PublishRequest(connection_, subject.c_str(), reply.c_str(), data.data(),
                                       static_cast<int>(data.size())) == NATS_OK;
}

std::optional<std::string> NatsConnection::request(const std::string& subject,
                                                   const std::string& data,
                                                   std::int64_t timeoutMilliseconds) {
  natsMsg* reply = nullptr;
  // A timeout and a lost connection look the same to the caller. No reply is handed over on
  // failure, so there is nothing to free.
  if (natsConnection_Request(&reply, connection_, subject.c_str(), data.data(),
                             static_cast<int>(data.size()), timeoutMilliseconds) != NATS_OK)
    return std::nullopt;
  std::string answer(natsMsg_GetData(reply),
                     static_cast<std::size_t>(natsMsg_GetDataLength(reply)));
  natsMsg_Destroy(reply);
  return answer;
}

bool NatsConnection::subscribe(const std::string& subject, Handler handler) {
  // Allocated on the heap first because the client keeps its address; moving the pointer into the
  // list later leaves that address unchanged.
  auto subscription = std::make_unique<Subscription>(Subscription{this, std::move(handler)});
  if (natsConnection_Subscribe(&subscription->sub, connection_, subject.c_str(),
                               &NatsConnection::onMessage, subscription.get()) != NATS_OK)
    return false;
  subscriptions_.push_back(std::move(subscription));
  return true;
}

kvStore* NatsConnection::bucket(const std::string& name, std::int64_t ttlMilliseconds) {
  // Once made, the bucket's handle is safe to share between threads.
  std::lock_guard<std::mutex> lock(bucketMutex_);
  // The first bucket opened is returned from then on, whatever name or lifetime a later call
  // passes.
  if (bucket_ != nullptr) return bucket_;
  // An existing bucket keeps the settings it was made with; the lifetime given here matters only
  // on creation.
  if (js_KeyValue(&bucket_, jetStream_, name.c_str()) == NATS_OK) return bucket_;
  bucket_ = nullptr;
  // Fewer servers than three take a bucket with fewer copies.
  for (int replicas = kMaxReplicas; replicas >= 1 && bucket_ == nullptr; replicas -= 2) {
    kvConfig config;
    kvConfig_Init(&config);
    config.Bucket = name.c_str();
    config.History = 1;
    // The C client passes this on as the stream's maximum age, in nanoseconds.
    config.TTL = ttlMilliseconds * 1000000;
    // Tries 3 copies, then 1. Two are skipped because they survive no more server losses than one
    // does.
    config.Replicas = replicas;
    if (js_CreateKeyValue(&bucket_, jetStream_, &config) != NATS_OK) bucket_ = nullptr;
  }
  // A null result is not remembered: the next call looks the bucket up and tries to create it
  // again.
  return bucket_;
}

}  // namespace selvo::playd
