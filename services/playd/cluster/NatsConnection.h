#pragma once

#include <nats/nats.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace selvo::playd {

struct NatsSettings {
  std::vector<std::string> servers;  // nats://HOST:PORT; userinfo in a URL is passed on
  std::string token;
  std::string user;
  std::string password;
  std::string name;  // how the servers list this client
};

// One connection to the NATS cluster through the C client. The client reconnects by
// itself, forever, to whichever server of the list answers. Messages arrive on the
// client's threads and are handed to the poster, which puts them on the service's loop:
// handlers never run on a NATS thread. Publishing is thread-safe.
class NatsConnection {
 public:
  using Poster = std::function<void(std::function<void()>)>;
  // The message and the subject its sender waits for an answer on (empty for none).
  using Handler = std::function<void(const std::string& data, const std::string& reply)>;

  // Null when the options are refused; a cluster that is down now is not an error, the
  // connection comes up when it does.
  static std::unique_ptr<NatsConnection> open(const NatsSettings& settings, Poster poster,
                                              std::string& error);
  ~NatsConnection();
  NatsConnection(const NatsConnection&) = delete;
  NatsConnection& operator=(const NatsConnection&) = delete;

  bool connected() const { return connected_.load(); }
  // Rises with every loss and return of the connection: what was learned of the servers
  // before may no longer hold.
  std::uint64_t generation() const { return generation_.load(); }
  // Runs the work on the service's loop.
  void post(std::function<void()> work) { poster_(std::move(work)); }
  bool publish(const std::string& subject, const std::string& data);
  // Publishes with the subject the receiver answers on; the answer comes to whoever
  // subscribed to it.
  bool publishRequest(const std::string& subject, const std::string& reply,
                      const std::string& data);
  bool subscribe(const std::string& subject, Handler handler);
  // Sends and waits for the one answer; nothing on timeout. Blocks: job thread only.
  std::optional<std::string> request(const std::string& subject, const std::string& data,
                                     std::int64_t timeoutMilliseconds);
  // The key-value bucket, created when missing, replicated on up to three servers. Blocks
  // on the servers: for the cluster's job threads only (any number of them at once). Null
  // while JetStream cannot answer.
  kvStore* bucket(const std::string& name, std::int64_t ttlMilliseconds);

 private:
  struct Subscription {
    NatsConnection* owner;
    Handler handler;
    natsSubscription* sub = nullptr;
  };

  explicit NatsConnection(Poster poster) : poster_(std::move(poster)) {}
  static void onMessage(natsConnection*, natsSubscription*, natsMsg* msg, void* closure);
  static void onUp(natsConnection*, void* closure);
  static void onDown(natsConnection*, void* closure);

  Poster poster_;
  natsConnection* connection_ = nullptr;
  jsCtx* jetStream_ = nullptr;
  std::mutex bucketMutex_;
  kvStore* bucket_ = nullptr;
  std::vector<std::unique_ptr<Subscription>> subscriptions_;
  std::atomic<bool> connected_{false};
  std::atomic<std::uint64_t> generation_{0};
};

}  // namespace selvo::playd
