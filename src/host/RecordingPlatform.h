// A host for tests: remembers every call in order (the host method's name and its
// arguments as text) and answers from what the test set beforehand. Anything not set
// answers like a missing host method. Used from the main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/Platform.h"

namespace host {

// Arguments as text: numbers in decimal, bools as "true" or "false".
struct HostCall {
  std::string name;
  std::vector<std::string> args;

  bool operator==(const HostCall& other) const { return name == other.name && args == other.args; }
};

class RecordingPlatform : public Platform {
 public:
  // Answers a play-game request text with the host's answer text.
  using PlayGameResponder = std::function<std::string(const std::string& request)>;

  const std::vector<HostCall>& calls() const { return m_calls; }
  std::vector<HostCall> callsNamed(const std::string& name) const;
  int count(const std::string& name) const;
  void clearCalls() { m_calls.clear(); }

  // The text answer of a method that returns text ("getCountry", "getLanguage",
  // "gdpr_getCountry", "kvPlayGameMessage").
  void setAnswer(const std::string& method, std::string answer);
  void setMidAdAnswer(int answer) { m_midAdAnswer = answer; }
  // While set, play-game requests are answered by the responder instead of setAnswer.
  void setPlayGameResponder(PlayGameResponder responder) { m_responder = std::move(responder); }

  std::string kvPlayGameMessage(const std::string& request) override;

  void showAd(int kind) override;
  void hideAd() override;
  int showMidAd(int kind) override;
  void hideMidAd() override;
  void showFullAd() override;
  void makeToast(const std::string& message) override;
  void goMarketApp(int store, const std::string& packageId) override;
  void goGoogleKorvane() override;
  void goKorvane(int store) override;
  void goKorvaneYouTube() override;
  void openUrl(const std::string& url) override;
  void goshare(int store) override;
  void plusBtn_visible(bool always, bool show) override;
  void sendTrackerInfo(const std::string& screen, const std::string& menu,
                       const std::string& action, const std::string& label, int64_t count) override;
  void sendTrackerScreenInfo(const std::string& screen) override;
  std::string getCountry() override;
  std::string getLanguage() override;

  std::string gdpr_getCountry() override;
  void gdpr_openUrl(const std::string& url) override;

  void cross_sendAnalytics(const std::string& event, const std::string& params) override;
  void cross_goMarketApp(int store, const std::string& packageId) override;

 private:
  void record(const char* name, std::vector<std::string> args = {});
  std::string answerOf(const std::string& method) const;

  std::vector<HostCall> m_calls;
  std::map<std::string, std::string> m_answers;
  int m_midAdAnswer = 0;
  PlayGameResponder m_responder;
};

}  // namespace host
