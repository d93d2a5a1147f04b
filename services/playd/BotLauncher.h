#pragma once

#include <string>

namespace selvo::playd {

// Starts a bot opponent that signs in under the given name and asks for a quick match
// like any other client. The service only decides when; how is the launcher's business.
class BotLauncher {
 public:
  virtual ~BotLauncher() = default;
  virtual bool launch(const std::string& name) = 0;
  // Collects bots that have ended, so none lingers as a zombie.
  virtual void reap() = 0;
};

}  // namespace selvo::playd
