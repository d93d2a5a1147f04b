#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace selvo::playd {

// One thread that runs jobs in the order given: the cluster's calls that wait on the
// NATS servers run here, so the service's loop never blocks on them. A job hands its
// result back to the loop itself.
class JobThread {
 public:
  JobThread();
  // Runs the jobs already given, then joins.
  ~JobThread();
  JobThread(const JobThread&) = delete;
  JobThread& operator=(const JobThread&) = delete;

  void run(std::function<void()> job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace selvo::playd
