/*
 * Lets several threads drain one shared queue, taking jobs in order but running them side by side.
 */
#include "services/playd/cluster/JobThreads.h"

namespace selvo::playd {

JobThreads::JobThreads(int threads) {
  // A count below one, such as 0 or -3, still starts one thread.
  for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this] { loop(); });
}

JobThreads::~JobThreads() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void JobThreads::run(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void JobThreads::loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Unlocked while the job runs, so others can queue or take work.
    lock.unlock();
    job();
    lock.lock();
  }
}

}  // namespace selvo::playd
