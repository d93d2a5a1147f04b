// No host at all: every call does nothing and answers the neutral value the game
// expects when a host method is missing (0, empty text, and no play-game answer, which
// the game reads as the result code "50001"). The current platform until one is set.
#pragma once

#include "host/Platform.h"

namespace host {

class NullPlatform : public Platform {
 public:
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
};

}  // namespace host
