/*
 * A fixed set of threads takes jobs from one bounded queue, oldest first, runs the slow half and
 * posts the other half to the io_context. The mutex guards the queue and the stop flag, and is not
 * held while a job runs.
 */
#include "services/playd/CredentialWorkers.h"

#include <asio/post.hpp>
#include <utility>

namespace selvo::playd {

CredentialWorkers::CredentialWorkers(asio::io_context& io, int threads, std::size_t queueLimit)
    : io_(io), queueLimit_(queueLimit) {
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { loop(); });
}

CredentialWorkers::~CredentialWorkers() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool CredentialWorkers::submit(std::function<void()> work, std::function<void()> done) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    // Only waiting jobs count: 2 busy threads and a limit of 8 allow 10 in hand.
    if (stopping_ || jobs_.size() >= queueLimit_) return false;
    jobs_.push_back({std::move(work), std::move(done)});
  }
  wake_.notify_one();
  return true;
}

void CredentialWorkers::loop() {
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (stopping_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job.work();
    asio::post(io_, std::move(job.done));
  }
}

}  // namespace selvo::playd
