#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "services/playd/BotLauncher.h"

namespace selvo::playd {

// Runs each bot as a headless game process, `PROGRAM --play battle --bot --service
// 127.0.0.1:PORT --name NAME --pace 1`, spawned without a shell. The child keeps none of
// the service's descriptors, so a socket the service closes really closes.
class ProcessBotLauncher final : public BotLauncher {
 public:
  ProcessBotLauncher(std::string program, unsigned short port);
  ~ProcessBotLauncher() override;
  ProcessBotLauncher(const ProcessBotLauncher&) = delete;
  ProcessBotLauncher& operator=(const ProcessBotLauncher&) = delete;

  bool launch(const std::string& name) override;
  void reap() override;
  std::size_t running() const { return children_.size(); }

 private:
  std::string program_;
  unsigned short port_;
  std::vector<pid_t> children_;
};

// The selvo-sim next to this executable, or where the build tree puts it.
std::string defaultBotProgram();

}  // namespace selvo::playd
