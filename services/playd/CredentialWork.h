#pragma once

#include <functional>

namespace selvo::playd {

// Runs the slow part of a sign-in (key stretching) away from the service's loop.
class CredentialWork {
 public:
  virtual ~CredentialWork() = default;

  // Runs work on another thread, then done back on the loop. False when too much is
  // waiting already; then neither runs.
  virtual bool submit(std::function<void()> work, std::function<void()> done) = 0;
};

}  // namespace selvo::playd
