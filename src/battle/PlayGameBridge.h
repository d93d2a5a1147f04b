// The core's side of the play-game service's event stream: the queue the host fills,
// the 0.02 s drain that takes one event per step, the decoder, and the list of
// listeners every decoded event goes to, in registration order. Owned and driven by
// the application manager, which registers itself first. Main thread only, except the
// queue.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "battle/KvPlayGameListener.h"
#include "battle/PlayGameMessageQueue.h"

namespace selvo {

class PlayGameBridge {
 public:
  static constexpr float kDrainInterval = 0.02f;
  // An error text from the service ends up in a popup: a longer one tells a player
  // nothing more, and laying out a megabyte of it would stall the main thread.
  static constexpr size_t kMaxErrorBytes = 240;
  static constexpr int kMaxErrorLines = 4;

  using ListenerList = std::vector<KvPlayGameListener*>;

  // Raw event texts from the host, shared by the whole program.
  static PlayGameMessageQueue s_kvPlayGameMessageArr;

  // Appends at the end; a listener added twice is called twice. Null is ignored.
  void addKvPlayGameListener(KvPlayGameListener* listener);
  // Removes every entry of the listener.
  void removeKvPlayGameListener(KvPlayGameListener* listener);
  // The registered listeners, in order.
  ListenerList getKvPlayGameListener() const;
  void setKvPlayGameListener(ListenerList listeners);

  // Decodes one event text and hands it to every listener; anything malformed is dropped.
  void KvPlayGameMessageEnd(const std::string& text);
  // One drain step: dispatches the oldest queued text, then drops every queued copy of it.
  void gameMessageTimer(float dt);
  // At most kMaxErrorBytes and kMaxErrorLines lines ("|" and line feeds break lines), cut
  // between characters and then marked with "...".
  static std::string shortErrorText(const std::string& text);

  // The service reports a signed-in player.
  bool signedIn = false;
  // While set, the drain leaves the queue alone.
  bool dispatchHeld = false;

 private:
  void dispatchLogin(const std::string& code);
  void dispatchLogout(const std::string& code);
  // Walks the list as it stands when each entry is reached: listeners added during the
  // walk are reached too, removed ones are skipped.
  void forEachListener(const std::function<void(KvPlayGameListener&)>& call);
  void compactListeners();

  ListenerList m_listeners;
  int m_walkDepth = 0;
  bool m_hasRemovedEntries = false;
};

}  // namespace selvo
