// A play-game listener for tests: writes "name:operation(argument)" into a shared log
// for every operation it receives, and can run an extra action inside one operation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "battle/KvPlayGameListener.h"

namespace selvo::testing {

using EventLog = std::vector<std::string>;

class RecordingListener : public KvPlayGameListener {
 public:
  RecordingListener(std::string name, EventLog& log) : m_name(std::move(name)), m_log(log) {}

  // Runs inside every operation, after it was logged.
  std::function<void()> onEvent;

  void onLoginSuccess() override { note("onLoginSuccess"); }
  void onLoginFail() override { note("onLoginFail"); }
  void onLogoutSuccess() override { note("onLogoutSuccess"); }
  void onLogoutFail() override { note("onLogoutFail"); }
  void onLoginInvited() override { note("onLoginInvited"); }
  void onInvited() override { note("onInvited"); }
  void onError(std::string message) override { note("onError", message); }
  void onMessage(std::string text) override { note("onMessage", text); }
  void onSetData(std::string text) override { note("onSetData", text); }

 private:
  void note(const char* operation, const std::string& argument = {}) {
    m_log.push_back(m_name + ":" + operation + "(" + argument + ")");
    if (onEvent) onEvent();
  }

  std::string m_name;
  EventLog& m_log;
};

}  // namespace selvo::testing
