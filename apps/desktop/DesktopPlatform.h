// The host as a desktop offers it: device language and country from the locale (or the
// command line), toasts drawn over the scene, links opened in the browser, share copied
// to the clipboard, the play-game service through the client of selvo-playd. There are
// no ads on a desktop.
#pragma once

#include <memory>
#include <string>

#include "host/NullPlatform.h"

namespace selvo {

namespace playclient {
class PlayGameHost;
}

class ToastOverlay;

struct DesktopLinks {
  std::string storePage = "https://play.google.com/store/apps/details?id=";
  std::string makerStorePage = "https://play.google.com/store/apps/dev?id=korvane";
  std::string makerVideoChannel = "https://www.youtube.com/@korvane";
};

class DesktopPlatform : public host::NullPlatform {
 public:
  // language: "ko_KR"; country: "KR". Empty values are taken from the locale.
  DesktopPlatform(std::string language, std::string country, DesktopLinks links = {});
  ~DesktopPlatform() override;

  // Without one, play-game requests go unanswered as on a host that lacks the method.
  void usePlayGame(std::unique_ptr<playclient::PlayGameHost> playGame);
  std::string kvPlayGameMessage(const std::string& request) override;

  void makeToast(const std::string& message) override;
  void goMarketApp(int store, const std::string& packageId) override;
  void goGoogleKorvane() override;
  void goKorvane(int store) override;
  void goKorvaneYouTube() override;
  void openUrl(const std::string& url) override;
  void goshare(int store) override;
  std::string getCountry() override { return m_country; }
  std::string getLanguage() override { return m_language; }
  std::string gdpr_getCountry() override { return m_country; }
  void gdpr_openUrl(const std::string& url) override { openUrl(url); }
  void cross_goMarketApp(int store, const std::string& packageId) override {
    goMarketApp(store, packageId);
  }

 private:
  std::string m_language;
  std::string m_country;
  DesktopLinks m_links;
  ToastOverlay* m_toasts;
  std::unique_ptr<playclient::PlayGameHost> m_playGame;
};

// The device language from LC_ALL, LC_MESSAGES or LANG ("ko_KR.UTF-8" gives "ko_KR").
std::string localeLanguage();
// The country part of a language code ("ko_KR" gives "KR"); empty when there is none.
std::string countryOfLanguage(const std::string& language);
// Starts xdg-open on a web address without a shell; false for anything but http(s).
bool openInBrowser(const std::string& url);

}  // namespace selvo
