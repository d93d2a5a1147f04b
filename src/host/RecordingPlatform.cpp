/*
 * Host methods append a HostCall to m_calls first and only then work out an answer, so the log
 * holds a call even if its responder throws or makes further calls. Text answers are looked up in
 * m_answers by host method name, the mid-ad answer is a separate number, and a play-game responder
 * goes before the stored text. Clearing the calls leaves the prepared answers in place.
 */
#include "host/RecordingPlatform.h"

#include <algorithm>
#include <iterator>

namespace host {

namespace {

// std::to_string would turn a bool into "1" or "0", which does not match the form promised for
// HostCall.
std::string text(bool value) { return value ? "true" : "false"; }

}  // namespace

// Returns copies in call order, so the result outlives clearCalls, unlike the reference that
// calls() gives.
std::vector<HostCall> RecordingPlatform::callsNamed(const std::string& name) const {
  std::vector<HostCall> named;
  std::copy_if(m_calls.begin(), m_calls.end(), std::back_inserter(named),
               [&name](const HostCall& call) { return call.name == name; });
  return named;
}

// Names must match exactly and are the host's, not those of HostCalls: a toast counts under
// "makeToast".
int RecordingPlatform::count(const std::string& name) const {
  return static_cast<int>(std::count_if(
      m_calls.begin(), m_calls.end(), [&name](const HostCall& call) { return call.name == name; }));
}

// A later answer replaces the earlier one. The name is not checked, and one set for "showMidAd"
// has no effect because that method returns m_midAdAnswer.
void RecordingPlatform::setAnswer(const std::string& method, std::string answer) {
  m_answers[method] = std::move(answer);
}

// Growing the vector can move its elements, so references into calls() may not survive the next
// recorded call.
void RecordingPlatform::record(const char* name, std::vector<std::string> args) {
  m_calls.push_back(HostCall{name, std::move(args)});
}

// Uses find because operator[] would insert an entry and cannot be used in a const method.
std::string RecordingPlatform::answerOf(const std::string& method) const {
  const auto found = m_answers.find(method);
  return found == m_answers.end() ? std::string() : found->second;
}

std::string RecordingPlatform::kvPlayGameMessage(const std::string& request) {
  record("kvPlayGameMessage", {request});
  // Copied first: a responder may replace itself while it runs.
  if (PlayGameResponder responder = m_responder) return responder(request);
  // Reached when no responder is set; an empty std::function tests false, so setting one brings
  // back the stored text.
  return answerOf("kvPlayGameMessage");
}

void RecordingPlatform::showAd(int kind) { record("showAd", {std::to_string(kind)}); }
void RecordingPlatform::hideAd() { record("hideAd"); }

int RecordingPlatform::showMidAd(int kind) {
  record("showMidAd", {std::to_string(kind)});
  return m_midAdAnswer;
}

void RecordingPlatform::hideMidAd() { record("hideMidAd"); }
void RecordingPlatform::showFullAd() { record("showFullAd"); }
void RecordingPlatform::makeToast(const std::string& message) { record("makeToast", {message}); }

void RecordingPlatform::goMarketApp(int store, const std::string& packageId) {
  // goMarketApp(4, "a.b") is logged with the arguments "4" and "a.b".
  record("goMarketApp", {std::to_string(store), packageId});
}

void RecordingPlatform::goGoogleKorvane() { record("goGoogleKorvane"); }
void RecordingPlatform::goKorvane(int store) { record("goKorvane", {std::to_string(store)}); }
void RecordingPlatform::goKorvaneYouTube() { record("goKorvaneYouTube"); }
void RecordingPlatform::openUrl(const std::string& url) { record("openUrl", {url}); }
void RecordingPlatform::goshare(int store) { record("goshare", {std::to_string(store)}); }

void RecordingPlatform::plusBtn_visible(bool always, bool show) {
  record("plusBtn_visible", {text(always), text(show)});
}

void RecordingPlatform::sendTrackerInfo(const std::string& screen, const std::string& menu,
                                        const std::string& action, const std::string& label,
                                        int64_t count) {
  record("sendTrackerInfo", {screen, menu, action, label, std::to_string(count)});
}

void RecordingPlatform::sendTrackerScreenInfo(const std::string& screen) {
  record("sendTrackerScreenInfo", {screen});
}

std::string RecordingPlatform::getCountry() {
  record("getCountry");
  return answerOf("getCountry");
}

std::string RecordingPlatform::getLanguage() {
  record("getLanguage");
  return answerOf("getLanguage");
}

std::string RecordingPlatform::gdpr_getCountry() {
  record("gdpr_getCountry");
  return answerOf("gdpr_getCountry");
}

void RecordingPlatform::gdpr_openUrl(const std::string& url) { record("gdpr_openUrl", {url}); }

void RecordingPlatform::cross_sendAnalytics(const std::string& event, const std::string& params) {
  record("cross_sendAnalytics", {event, params});
}

void RecordingPlatform::cross_goMarketApp(int store, const std::string& packageId) {
  record("cross_goMarketApp", {std::to_string(store), packageId});
}

}  // namespace host
