// The host calls the game makes, as free functions: each forwards to the current host
// platform, which is a NullPlatform until the launch code sets another. All are called
// on the main thread and return when the host has answered.
#pragma once

#include <cstdint>
#include <string>

#include "host/Platform.h"

namespace host {

// The store code every store link and share passes.
constexpr int kStore = 4;
constexpr const char* kOwnPackageId = "com.korvane.selvo";

// The platform is not owned and must outlive its use; null brings back the NullPlatform.
void setPlatform(Platform* platform);
Platform* platform();

void showAd(int kind);
void hideAd();
// The host's answer is not used by the game.
int showMidAd(int kind);
void hideMidAd();
void showFullAd();
// A null message shows nothing.
void toast(const char* message);
void goMarketApp(int store, const std::string& packageId);
// This game's own store page, for the review.
void gomyapp();
void goGoogleKorvane();
void goKorvane(int store);
void goKorvaneYouTube();
void openUrl(const std::string& url);
void goshare(int store);
void plusBtn_visible(bool always, bool show);
void sendTrackerInfo(const std::string& screen, const std::string& menu, const std::string& action,
                     const std::string& label, int64_t count);
void sendTrackerScreenInfo(const std::string& screen);
// Empty when the host does not know.
std::string getDeviceCountry();
std::string getDeviceLanguage();

std::string gdpr_getDeviceCountry();
void gdpr_openUrl(const std::string& url);

void cross_sendAnalytics(const std::string& event, const std::string& params);
void cross_goMarketApp(int store, const std::string& packageId);

}  // namespace host
