/*
 * Entry points through which the host platform drives the game. Most pass straight on to the
 * shared managers or the director, some only store a flag for other code to read, and two go out
 * again through hooks the host installs.
 */
#include "host/HostCallbacks.h"

#include "battle/PlayGameBridge.h"
#include "core/AppDelegate.h"
#include "core/AppManager.h"
#include "promo/CrossManager.h"
#include "scene/Director.h"
#include "ui/KvLayer.h"

namespace host {

bool continueAndroidAgree = false;
bool m_bIsKor = false;

namespace {

// Both hooks are empty until set, and calls made before that are dropped.
InstallPackageHook s_installPackage;
MoreSetHook s_moreSet;

}  // namespace

void setInstallPackageHook(InstallPackageHook hook) { s_installPackage = std::move(hook); }
void setMoreSetHook(MoreSetHook hook) { s_moreSet = std::move(hook); }

void NativeKvPlayGameMessageEnd(const std::string& text) {
  selvo::PlayGameBridge::s_kvPlayGameMessageArr.append(text);
}

void NativeSetPause() {
  // Without a running scene there is nothing to pause, so the main layer is not asked for.
  if (!engine::Director::getInstance()->getRunningScene()) return;
  if (KvLayer* main = selvo::AppManager::sharedAppManager()->getMainLayer()) main->onPause();
}

void NativeSetSoundMuteOn() {
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  manager->setMusicOn(false);
  manager->setSoundOn(false);
}

// Music and sound both come on, whatever they were before muting, as no earlier state is saved.
void NativeSetSoundMuteOff() {
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  manager->setMusicOn(true);
  manager->setSoundOn(true);
}

void NativeSetSoundResume() {
  // Sound resumes only after a pause that set g_pauseApp; clearing it makes a repeated call do
  // nothing.
  if (!g_pauseApp) return;
  selvo::AppManager::sharedAppManager()->soundResume();
  g_pauseApp = false;
}

void NativeGoEnd() { engine::Director::getInstance()->end(); }

void NativeSetCloudReset(bool reset) { selvo::AppManager::sharedAppManager()->setCloudRest(reset); }

bool NativeGetCloudReset() { return selvo::AppManager::sharedAppManager()->getCloudRest(); }

void NativeContinueGame(bool agreed) { continueAndroidAgree = agreed; }

// Any code other than 1 clears the flag.
void NativeCountryCode(int code) { m_bIsKor = code == 1; }

void NativeCrossSet(const std::string&, const std::string&, const std::string&, const std::string&,
                    const std::string&) {
  CrossManager::getInstance();
}

void NativeInstallPackage(const std::string& packages) {
  if (s_installPackage) s_installPackage(packages);
}

void NativeMoreSet(const std::string& text1, const std::string& text2, const std::string& text3,
                   const std::string& text4, const std::string& text5, int value) {
  if (s_moreSet) s_moreSet(text1, text2, text3, text4, text5, value);
}

}  // namespace host
