/*
 * Takes event texts from a shared queue, one per timer step, parses each as JSON and turns its
 * command into a call on the registered listeners. Sign-in and sign-out results set signedIn
 * before the listeners run, so a listener reads the new state. A listener may change the list or
 * cause another walk while it is being called, so a depth counter keeps removed entries in place
 * as nulls until the outermost walk ends.
 */
#include "battle/PlayGameBridge.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "battle/KvPlayGameMessage.h"
#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"

namespace selvo {

namespace {

constexpr const char* kKeyCommand = "command";
constexpr const char* kKeyCode = "ret_code";
constexpr const char* kKeyMessage = "ret_msg";

constexpr const char* kCodeSuccess = "0";
constexpr const char* kCodeFailure = "1";

// Counts the code kvPlayGameMessage gives for an unusable host answer as a failure, just like "1".
// A code that is neither success nor failure makes dispatchLogin and dispatchLogout do nothing,
// leaving signedIn as it was.
bool isFailure(const std::string& code) {
  return kvutils::iequals(code, kCodeFailure) || kvutils::iequals(code, kPlayGameNoHost);
}

}  // namespace

PlayGameMessageQueue PlayGameBridge::s_kvPlayGameMessageArr;

void PlayGameBridge::addKvPlayGameListener(KvPlayGameListener* listener) {
  if (listener) m_listeners.push_back(listener);
}

void PlayGameBridge::removeKvPlayGameListener(KvPlayGameListener* listener) {
  if (!listener) return;
  if (m_walkDepth > 0) {
    // Erasing now would shift the entries a running walk has yet to reach.
    std::replace(m_listeners.begin(), m_listeners.end(), listener,
                 static_cast<KvPlayGameListener*>(nullptr));
    // Tells the outermost forEachListener to squeeze out the nulls when it finishes.
    m_hasRemovedEntries = true;
    return;
  }
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                    m_listeners.end());
}

PlayGameBridge::ListenerList PlayGameBridge::getKvPlayGameListener() const {
  ListenerList live;
  // During a walk the list can hold nulls left by removals, so they are filtered out of the copy.
  std::copy_if(m_listeners.begin(), m_listeners.end(), std::back_inserter(live),
               [](KvPlayGameListener* listener) { return listener != nullptr; });
  return live;
}

void PlayGameBridge::setKvPlayGameListener(ListenerList listeners) {
  // Nulls go before the list is stored, because m_hasRemovedEntries is not set here and no later
  // compaction would be triggered for them.
  listeners.erase(std::remove(listeners.begin(), listeners.end(), nullptr), listeners.end());
  m_listeners = std::move(listeners);
}

void PlayGameBridge::gameMessageTimer(float) {
  if (dispatchHeld) return;
  std::string text;
  // Copies the text and leaves it queued while the listeners run.
  if (!s_kvPlayGameMessageArr.front(text)) return;
  KvPlayGameMessageEnd(text);
  // With A, B, A queued, one step dispatches A once and leaves only B. A text that could not be
  // decoded is removed here too, so it cannot block the ones behind it.
  s_kvPlayGameMessageArr.removeAll(text);
}

void PlayGameBridge::KvPlayGameMessageEnd(const std::string& text) {
  Json::Value event;
  if (!json::parse(text, event)) return;
  const std::optional<std::string> command = json::getString(event, kKeyCommand);
  if (!command) return;
  const auto is = [&command](const char* name) { return kvutils::iequals(*command, name); };

  // A command that matches none of the names falls through with no listener called.
  if (is("googlelogin")) {
    if (const auto code = json::getString(event, kKeyCode)) dispatchLogin(*code);
  } else if (is("googlelogout")) {
    if (const auto code = json::getString(event, kKeyCode)) dispatchLogout(*code);
  } else if (is("onerror")) {
    if (const auto message = json::getString(event, kKeyMessage)) {
      const std::string shown = shortErrorText(*message);
      forEachListener([&shown](KvPlayGameListener& l) { l.onError(shown); });
    }
  } else if (is("gcminviteed")) {
    forEachListener([](KvPlayGameListener& l) { l.onLoginInvited(); });
  } else if (is("googleinviteed")) {
    forEachListener([](KvPlayGameListener& l) { l.onInvited(); });
  } else if (is("onmessage")) {
    if (const auto body = json::getString(event, kKeyMessage)) {
      forEachListener([&body](KvPlayGameListener& l) { l.onMessage(*body); });
    }
  } else if (is("onsetdata")) {
    if (const auto body = json::getString(event, kKeyMessage)) {
      forEachListener([&body](KvPlayGameListener& l) { l.onSetData(*body); });
    }
  }
}

std::string PlayGameBridge::shortErrorText(const std::string& text) {
  size_t end = 0;
  int breaks = 0;
  for (; end < text.size() && end < kMaxErrorBytes; ++end) {
    const char c = text[end];
    // The fourth break ends the text and is itself left out: "a|b|c|d|e" stops at index 7 and
    // becomes "a|b|c|d...".
    if ((c == '|' || c == '\n') && ++breaks == kMaxErrorLines) break;
  }
  // Text that ran out before either limit is returned unmarked, including one of exactly 240
  // bytes. Past this point end is a valid index, which the loop below relies on.
  if (end == text.size()) return text;
  // Back to the first byte of a UTF-8 sequence, so no character is cut in half.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

void PlayGameBridge::dispatchLogin(const std::string& code) {
  if (kvutils::iequals(code, kCodeSuccess)) {
    signedIn = true;
    forEachListener([](KvPlayGameListener& l) { l.onLoginSuccess(); });
  } else if (isFailure(code)) {
    signedIn = false;
    forEachListener([](KvPlayGameListener& l) { l.onLoginFail(); });
  }
}

void PlayGameBridge::dispatchLogout(const std::string& code) {
  if (kvutils::iequals(code, kCodeSuccess)) {
    signedIn = false;
    forEachListener([](KvPlayGameListener& l) { l.onLogoutSuccess(); });
  } else if (isFailure(code)) {
    // A failed sign-out leaves the player signed in.
    signedIn = true;
    forEachListener([](KvPlayGameListener& l) { l.onLogoutFail(); });
  }
}

void PlayGameBridge::forEachListener(const std::function<void(KvPlayGameListener&)>& call) {
  ++m_walkDepth;
  // By index: a listener may add or remove listeners while it is called.
  for (size_t i = 0; i < m_listeners.size(); ++i) {
    if (KvPlayGameListener* listener = m_listeners[i]) call(*listener);
  }
  // Only the outermost walk compacts. Doing it in a nested one would shift entries under the outer
  // index, and a listener could be passed over.
  if (--m_walkDepth == 0 && m_hasRemovedEntries) compactListeners();
}

void PlayGameBridge::compactListeners() {
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), nullptr),
                    m_listeners.end());
  m_hasRemovedEntries = false;
}

}  // namespace selvo
