#pragma once

#include <string>

namespace selvo::playd {

// The service's view of one client connection: where frames go and how to end it.
// Implemented by the network connection; the service never owns one.
class ClientLink {
 public:
  virtual ~ClientLink() = default;

  // Queues one encoded frame; an unreliable one may be dropped for a slow client.
  virtual void deliver(std::string frame, bool reliable) = 0;
  // Ends the connection once what is queued has been written.
  virtual void close() = 0;
  virtual const std::string& peerAddress() const = 0;
};

}  // namespace selvo::playd
