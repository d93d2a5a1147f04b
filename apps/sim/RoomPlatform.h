// The host of one side of a headless battle, seen from its core: the recording host,
// whose play-game service signs in at once and passes every other request on to the
// room, which runs in another process (the caller collects them after each frame).
#pragma once

#include <string>
#include <vector>

#include "host/RecordingPlatform.h"

namespace selvo {

class RoomPlatform : public host::RecordingPlatform {
 public:
  std::string kvPlayGameMessage(const std::string& request) override;

  // The requests made since the last call, in order.
  std::vector<std::string> takeRequests();

 private:
  std::vector<std::string> m_requests;
};

}  // namespace selvo
