// The real link: one TCP connection to selvo-playd, run by an Asio io_context on a thread
// of its own. It connects on the first frame sent, and again after a loss. A connection
// that cannot be made may get one chance to start the service first, then is retried for
// a few seconds before the listener hears that the link is down. With several addresses
// each is tried in turn, starting with the one that answered last.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "apps/playclient/ServiceAddress.h"
#include "apps/playclient/ServiceLink.h"

namespace selvo::playclient {

struct TcpLinkOptions {
  ServiceAddress address;
  // Called on the link's thread when nothing answers; true when it started a service,
  // which is then waited for. Empty: nothing to start.
  std::function<bool()> startService;
  double retrySeconds = 5;
};

class TcpServiceLink : public ServiceLink {
 public:
  explicit TcpServiceLink(TcpLinkOptions options);
  // Ends the connection and joins the thread.
  ~TcpServiceLink() override;

  void setListener(Listener* listener) override;
  void send(const Json::Value& frame) override;
  void sendLater(const Json::Value& frame, int delayMilliseconds) override;
  void close() override;
  void moveTo(const std::string& address) override;

 private:
  class Worker;
  std::unique_ptr<Worker> m_worker;
};

}  // namespace selvo::playclient
