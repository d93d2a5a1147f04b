// The phone's host as the core sees it: every host call is a static method of one of
// the host's classes, reached through the JVM on the calling thread. Missing classes or
// methods answer the neutral values (see HostMethod.h), so a host that lacks a method
// never stops the game. Holds the JavaVM and the host's class loader (see HostClasses.h);
// safe to use from any thread.
#pragma once

#include <jni.h>

#include "host/Platform.h"
#include "host/jni/HostClasses.h"

namespace host {

class JniPlatform : public Platform {
 public:
  static constexpr const char* kUtilClass = "com/korvane/util/JniMethods";
  static constexpr const char* kMainClass = "com/korvane/selvo/Selvo";
  static constexpr const char* kGdprClass = "com/korvane/util/GdprManager";
  static constexpr const char* kCrossClass = "com/korvane/util/CrossManager";

  explicit JniPlatform(JavaVM* vm) : m_classes(vm) {}

  HostClasses& classes() { return m_classes; }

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
  HostClasses m_classes;
};

}  // namespace host
