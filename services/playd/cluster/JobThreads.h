#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace selvo::playd {

// Threads that run jobs taken in the order given: the cluster's calls that wait on the
// NATS servers run here, so the service's loop never blocks on them. With one thread the
// jobs also finish in that order; with more, callers keep their own order. A job hands
// its result back to the loop itself.
class JobThreads {
 public:
  explicit JobThreads(int threads = 1);
  // Runs the jobs already given, then joins.
  ~JobThreads();
  JobThreads(const JobThreads&) = delete;
  JobThreads& operator=(const JobThreads&) = delete;

  void run(std::function<void()> job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace selvo::playd
