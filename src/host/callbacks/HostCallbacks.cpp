/*
 * Passes the host's notices on to the game's shared objects: event texts to the play-game queue,
 * pause, sound and cloud settings to AppManager, package and more-games data to MoreManager. The
 * agreement and country notices only set the two globals below. Most functions act at once on the
 * calling thread, which is why the thread rule in the header matters.
 */
#include "host/callbacks/HostCallbacks.h"

#include "battle/PlayGameBridge.h"
#include "core/AppManager.h"
#include "core/launch/AppDelegate.h"
#include "engine/scene/Director.h"
#include "promo/CrossManager.h"
#include "screens/MoreManager.h"
#include "ui/KvLayer.h"

namespace host {

bool continueAndroidAgree = false;
bool m_bIsKor = false;

void NativeKvPlayGameMessageEnd(const std::string& text) {
  selvo::PlayGameBridge::s_kvPlayGameMessageArr.append(text);
}

void NativeSetPause() {
  // The main layer is not even asked for while no scene runs.
  if (!engine::Director::getInstance()->getRunningScene()) return;
  if (KvLayer* main = selvo::AppManager::sharedAppManager()->getMainLayer()) main->onPause();
}

void NativeSetSoundMuteOn() {
  // Mute on means both switches go off, music and effects alike.
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  manager->setMusicOn(false);
  manager->setSoundOn(false);
}

void NativeSetSoundMuteOff() {
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  manager->setMusicOn(true);
  manager->setSoundOn(true);
}

void NativeSetSoundResume() {
  // The flag works as a latch: clearing it after the resume makes a repeated call do nothing until
  // the flag is set again elsewhere.
  if (!g_pauseApp) return;
  selvo::AppManager::sharedAppManager()->soundResume();
  g_pauseApp = false;
}

void NativeGoEnd() { engine::Director::getInstance()->end(); }

void NativeSetCloudReset(bool reset) { selvo::AppManager::sharedAppManager()->setCloudRest(reset); }

bool NativeGetCloudReset() { return selvo::AppManager::sharedAppManager()->getCloudRest(); }

void NativeContinueGame(bool agreed) { continueAndroidAgree = agreed; }

// Any code other than 1 clears the flag, so a later call can undo an earlier one.
void NativeCountryCode(int code) { m_bIsKor = code == 1; }

void NativeCrossSet(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&) {
  CrossManager::getInstance();
}

void NativeInstallPackage(const std::string& packages) {
  MoreManager::getInstance()->setInstalledPackages(packages);
}

void NativeMoreSet(const std::string& os, const std::string& imageKind, const std::string&,
                   const std::string& ownPackage, const std::string& address, int layout,
                   int skip) {
  int platform = 0;
  if (os == "AOS_PACKAGE") {
    platform = MoreManager::kPlatformAndroid;
  } else if (os == "iOS_APPID") {
    platform = MoreManager::kPlatformIos;
  } else {
    // An unknown system leaves before MoreManager is touched.
    return;
  }
  if (imageKind != "webp" && imageKind != "png") return;
  if (ownPackage.empty() || address.empty()) return;
  // The two numbers are read differently: layout 3 becomes 1, while skip 2 counts as false.
  MoreManager::getInstance()->connect_cdn(platform, imageKind, layout != 0 ? 1 : 0, ownPackage,
                                          address, skip == 1);
}

}  // namespace host
