#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <vector>

namespace selvo::playd {

struct Session;

// Pairs waiting players. The service asks it for pairs and for tickets that waited too
// long; a cluster build puts a shared queue behind the same calls.
class MatchMaker {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~MatchMaker() = default;
  virtual void enqueue(std::shared_ptr<Session> session) = 0;
  virtual void cancel(const Session& session) = 0;
  // The two longest-waiting players, taken out of the queue; false while fewer wait.
  virtual bool takePair(std::shared_ptr<Session>& first, std::shared_ptr<Session>& second) = 0;
  // Players whose ticket is older than the timeout, taken out of the queue.
  virtual std::vector<std::shared_ptr<Session>> expire(Clock::time_point now) = 0;
};

// Quick match on one node: first come, first paired.
class QueueMatchMaker final : public MatchMaker {
 public:
  explicit QueueMatchMaker(Clock::duration timeout) : timeout_(timeout) {}

  void enqueue(std::shared_ptr<Session> session) override;
  void cancel(const Session& session) override;
  bool takePair(std::shared_ptr<Session>& first, std::shared_ptr<Session>& second) override;
  std::vector<std::shared_ptr<Session>> expire(Clock::time_point now) override;

 private:
  Clock::duration timeout_;
  std::deque<std::shared_ptr<Session>> waiting_;
};

}  // namespace selvo::playd
