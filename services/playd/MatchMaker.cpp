/*
 * Keeps waiting sessions in arrival order in one deque: enqueue adds at the back, while pairing
 * and expiry take from the front. The queue shares ownership of a session until it leaves.
 */
#include "services/playd/MatchMaker.h"

#include <algorithm>

#include "services/playd/Session.h"

namespace selvo::playd {

void QueueMatchMaker::enqueue(std::shared_ptr<Session> session) {
  waiting_.push_back(std::move(session));
}

void QueueMatchMaker::cancel(const Session& session) {
  waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                [&](const auto& waiting) { return waiting.get() == &session; }),
                 waiting_.end());
}

// With fewer than two waiting, neither the arguments nor the queue change.
bool QueueMatchMaker::takePair(std::shared_ptr<Session>& first, std::shared_ptr<Session>& second) {
  if (waiting_.size() < 2) return false;
  first = std::move(waiting_[0]);
  second = std::move(waiting_[1]);
  waiting_.erase(waiting_.begin(), waiting_.begin() + 2);
  return true;
}

// A ticket exactly as old as the timeout expires too.
std::vector<std::shared_ptr<Session>> QueueMatchMaker::expire(Clock::time_point now) {
  std::vector<std::shared_ptr<Session>> expired;
  // Tickets are queued in time order, so the old ones are all at the front.
  while (!waiting_.empty() && now - waiting_.front()->ticketSince >= timeout_) {
    expired.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
  }
  return expired;
}

}  // namespace selvo::playd
