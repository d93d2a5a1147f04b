/*
 * Gives the Platform methods empty bodies or neutral answers, so callers need no special case when
 * there is no host. It keeps no state, which lets HostCalls.cpp share one object among all
 * callers.
 */
#include "host/NullPlatform.h"

namespace host {

std::string NullPlatform::kvPlayGameMessage(const std::string&) { return {}; }

void NullPlatform::showAd(int) {}
void NullPlatform::hideAd() {}
// RecordingPlatform also answers 0 until a test calls setMidAdAnswer.
int NullPlatform::showMidAd(int) { return 0; }
void NullPlatform::hideMidAd() {}
void NullPlatform::showFullAd() {}
void NullPlatform::makeToast(const std::string&) {}
void NullPlatform::goMarketApp(int, const std::string&) {}
void NullPlatform::goGoogleKorvane() {}
void NullPlatform::goKorvane(int) {}
void NullPlatform::goKorvaneYouTube() {}
void NullPlatform::openUrl(const std::string&) {}
void NullPlatform::goshare(int) {}
void NullPlatform::plusBtn_visible(bool, bool) {}
void NullPlatform::sendTrackerInfo(const std::string&, const std::string&, const std::string&,
                                   const std::string&, int64_t) {}
void NullPlatform::sendTrackerScreenInfo(const std::string&) {}
// An empty text is the interface's own sign for an unknown country or language, not an error.
std::string NullPlatform::getCountry() { return {}; }
std::string NullPlatform::getLanguage() { return {}; }

std::string NullPlatform::gdpr_getCountry() { return {}; }
void NullPlatform::gdpr_openUrl(const std::string&) {}

void NullPlatform::cross_sendAnalytics(const std::string&, const std::string&) {}
void NullPlatform::cross_goMarketApp(int, const std::string&) {}

}  // namespace host
