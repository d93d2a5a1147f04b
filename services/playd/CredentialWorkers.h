#pragma once

#include <asio/io_context.hpp>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "services/playd/CredentialWork.h"

namespace selvo::playd {

// A few threads that hash credentials, with a bounded queue: a burst of sign-ins waits
// here instead of stalling the rooms' relays, and past the bound it is turned away.
class CredentialWorkers final : public CredentialWork {
 public:
  CredentialWorkers(asio::io_context& io, int threads, std::size_t queueLimit);
  // Work not started yet is dropped; work running is finished, its answer never posted
  // if the loop has stopped.
  ~CredentialWorkers() override;
  CredentialWorkers(const CredentialWorkers&) = delete;
  CredentialWorkers& operator=(const CredentialWorkers&) = delete;

  bool submit(std::function<void()> work, std::function<void()> done) override;

 private:
  struct Job {
    std::function<void()> work;
    std::function<void()> done;
  };

  void loop();

  asio::io_context& io_;
  std::size_t queueLimit_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace selvo::playd
