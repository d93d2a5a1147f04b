/*
 * Each forwarder asks platform() again on every call, so a platform set between two calls takes
 * effect with the next one. Arguments and answers pass through unchanged, apart from the null test
 * in toast and the constants filled in by gomyapp. No forwarder tests for a missing host, because
 * platform() falls back to a shared do-nothing object.
 */
#include "host/HostCalls.h"

#include <atomic>

#include "host/NullPlatform.h"

namespace host {

namespace {

// Only the pointer is atomic: a call under way keeps using the platform it loaded, so that object
// must live until the call returns.
std::atomic<Platform*> s_platform{nullptr};

// Built on first use, so it is ready even if a call comes during static initialization.
Platform& nullPlatform() {
  static NullPlatform none;
  return none;
}

}  // namespace

void setPlatform(Platform* platform) { s_platform.store(platform); }

Platform* platform() {
  Platform* current = s_platform.load();
  // Tests and returns the same loaded value; a second load could see a null stored in between.
  return current ? current : &nullPlatform();
}

void showAd(int kind) { platform()->showAd(kind); }
void hideAd() { platform()->hideAd(); }
int showMidAd(int kind) { return platform()->showMidAd(kind); }
void hideMidAd() { platform()->hideMidAd(); }
void showFullAd() { platform()->showFullAd(); }

void toast(const char* message) {
  // makeToast takes a std::string, which must not be built from a null pointer. An empty message
  // is still passed on.
  if (message) platform()->makeToast(message);
}

void goMarketApp(int store, const std::string& packageId) {
  platform()->goMarketApp(store, packageId);
}

void gomyapp() { platform()->goMarketApp(kStore, kOwnPackageId); }
void goGoogleKorvane() { platform()->goGoogleKorvane(); }
void goKorvane(int store) { platform()->goKorvane(store); }
void goKorvaneYouTube() { platform()->goKorvaneYouTube(); }
void openUrl(const std::string& url) { platform()->openUrl(url); }
void goshare(int store) { platform()->goshare(store); }
void plusBtn_visible(bool always, bool show) { platform()->plusBtn_visible(always, show); }

void sendTrackerInfo(const std::string& screen, const std::string& menu, const std::string& action,
                     const std::string& label, int64_t count) {
  platform()->sendTrackerInfo(screen, menu, action, label, count);
}

void sendTrackerScreenInfo(const std::string& screen) { platform()->sendTrackerScreenInfo(screen); }

std::string getDeviceCountry() { return platform()->getCountry(); }
std::string getDeviceLanguage() { return platform()->getLanguage(); }

// Asks a different host method than getDeviceCountry, so the two answers may differ.
std::string gdpr_getDeviceCountry() { return platform()->gdpr_getCountry(); }
void gdpr_openUrl(const std::string& url) { platform()->gdpr_openUrl(url); }

void cross_sendAnalytics(const std::string& event, const std::string& params) {
  platform()->cross_sendAnalytics(event, params);
}

void cross_goMarketApp(int store, const std::string& packageId) {
  platform()->cross_goMarketApp(store, packageId);
}

}  // namespace host
