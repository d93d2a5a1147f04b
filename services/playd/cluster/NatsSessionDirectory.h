#pragma once

#include <string>

#include "services/playd/cluster/JobThreads.h"
#include "services/playd/cluster/NatsConnection.h"
#include "services/playd/cluster/SessionDirectory.h"

namespace selvo::playd {

// The session directory as a question to every node: the node that holds the session
// answers with its address, the others stay silent, and no answer within half a second
// means nobody has it. Nothing is stored, so nothing outlives the node that knew it.
class NatsSessionDirectory final : public SessionDirectory {
 public:
  NatsSessionDirectory(NatsConnection& nats, std::string address, SessionDirectoryEvents& events);

  bool start();
  void find(const std::string& tokenHash, Found found) override;

 private:
  void onQuestion(const std::string& data, const std::string& reply);

  NatsConnection& nats_;
  std::string address_;
  SessionDirectoryEvents& events_;
  // Last: joined first, so no job outlives what it uses.
  JobThreads jobs_;
};

}  // namespace selvo::playd
