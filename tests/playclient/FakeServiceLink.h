// A link with no network: keeps what the client sent and lets the test play the service.
#pragma once

#include <json/value.h>

#include <vector>

#include "apps/playclient/ServiceLink.h"

namespace playclient_test {

class FakeServiceLink : public selvo::playclient::ServiceLink {
 public:
  struct State {
    Listener* listener = nullptr;
    std::vector<Json::Value> sent;
    // The delay of each frame sent with sendLater, in order.
    std::vector<int> delays;
    int closes = 0;
  };

  explicit FakeServiceLink(State& state) : m_state(state) {}
  void setListener(Listener* listener) override { m_state.listener = listener; }
  void send(const Json::Value& frame) override { m_state.sent.push_back(frame); }
  void sendLater(const Json::Value& frame, int delayMilliseconds) override {
    m_state.delays.push_back(delayMilliseconds);
    send(frame);
  }
  void close() override { ++m_state.closes; }

 private:
  State& m_state;
};

}  // namespace playclient_test
