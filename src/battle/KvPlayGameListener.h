// What the play-game service reports, as seen by a screen or the application manager:
// one operation per event kind, each doing nothing unless overridden. Listeners are
// registered with the application manager, which does not own them.
#pragma once

#include <string>

class KvPlayGameListener {
 public:
  virtual void onLoginSuccess() {}
  virtual void onLoginFail() {}
  virtual void onLogoutSuccess() {}
  virtual void onLogoutFail() {}
  virtual void onLoginInvited() {}
  virtual void onInvited() {}
  virtual void onError(std::string /*message*/) {}
  virtual void onMessage(std::string /*text*/) {}
  virtual void onSetData(std::string /*text*/) {}

 protected:
  // Declared last so the nine operations keep their slots; never deleted through here.
  virtual ~KvPlayGameListener() = default;
};
