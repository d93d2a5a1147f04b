// One connection to the play-game service as the client's mapping sees it: frames out,
// frames in, and the news that the connection is gone. The real one is TcpServiceLink;
// the tests put a fake in its place.
#pragma once

#include <json/value.h>

#include <string>

namespace selvo::playclient {

class ServiceLink {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A frame from the service, in arrival order.
    virtual void onFrame(const Json::Value& frame) = 0;
    // The connection could not be made or was lost; frames sent before it are gone.
    virtual void onLinkDown() = 0;
  };

  virtual ~ServiceLink() = default;
  // Set once, before the first send.
  virtual void setListener(Listener* listener) = 0;
  // Queues a frame; a closed link connects first. Never blocks and never calls the
  // listener from inside the call.
  virtual void send(const Json::Value& frame) = 0;
  // As send, once the delay has passed (a fake may send at once). Dropped by close.
  virtual void sendLater(const Json::Value& frame, int delayMilliseconds) {
    (void)delayMilliseconds;
    send(frame);
  }
  // Drops the connection without telling the listener; a later send connects anew.
  virtual void close() = 0;
  // Drops the connection without telling the listener; later sends go to this address
  // ("HOST:PORT") first: the service sent the player to another of its nodes.
  virtual void moveTo(const std::string&) { close(); }
};

}  // namespace selvo::playclient
