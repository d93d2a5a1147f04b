// The host application around the game, seen from the core: one call per host method
// the game uses, named as the host names them, each answering what the host answers.
// The phone's host, the desktop window and the tests each provide one; the game reaches
// the current one through the free functions of HostCalls.h.
#pragma once

#include <cstdint>
#include <string>

namespace host {

class Platform {
 public:
  virtual ~Platform() = default;

  // Main activity. The request is JSON text; the answer is the host's JSON text, empty
  // when there is none.
  virtual std::string kvPlayGameMessage(const std::string& request) = 0;

  // General utilities.
  virtual void showAd(int kind) = 0;
  virtual void hideAd() = 0;
  virtual int showMidAd(int kind) = 0;
  virtual void hideMidAd() = 0;
  virtual void showFullAd() = 0;
  virtual void makeToast(const std::string& message) = 0;
  virtual void goMarketApp(int store, const std::string& packageId) = 0;
  virtual void goGoogleKorvane() = 0;
  virtual void goKorvane(int store) = 0;
  virtual void goKorvaneYouTube() = 0;
  virtual void openUrl(const std::string& url) = 0;
  virtual void goshare(int store) = 0;
  // `always` is true at every call; `show` shows or hides the floating play-game button.
  virtual void plusBtn_visible(bool always, bool show) = 0;
  virtual void sendTrackerInfo(const std::string& screen, const std::string& menu,
                               const std::string& action, const std::string& label,
                               int64_t count) = 0;
  virtual void sendTrackerScreenInfo(const std::string& screen) = 0;
  // Device country and language codes; empty when unknown.
  virtual std::string getCountry() = 0;
  virtual std::string getLanguage() = 0;

  // GDPR helper of the host.
  virtual std::string gdpr_getCountry() = 0;
  virtual void gdpr_openUrl(const std::string& url) = 0;

  // Cross-promotion helper of the host.
  virtual void cross_sendAnalytics(const std::string& event, const std::string& params) = 0;
  virtual void cross_goMarketApp(int store, const std::string& packageId) = 0;
};

}  // namespace host
