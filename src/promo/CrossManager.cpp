/*
 * Passes every read and write straight to the settings store, so the manager keeps no copy of the
 * list that could grow stale. Per-entry texts sit under a key made of a prefix and the entry
 * number. Setters write and then flush.
 */
#include "promo/CrossManager.h"

#include "engine/platform/UserDefault.h"

namespace {

CrossManager* s_sharedCrossManager = nullptr;

constexpr const char* kKeyOn = "CDN_CROSS_ON";
constexpr const char* kKeyCount = "CDN_CROSS_CNT";
constexpr const char* kKeyIndex = "CDN_CROSS_IDX";
constexpr const char* kKeyUrl = "CDN_CROSS_URL";
constexpr const char* kKeyPackage = "CDN_CROSS_PACKAGE";
constexpr const char* kKeyKoreanAppName = "CDN_CROSS_NOTION_KOAPPNAME";

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

// Entry 2 with the URL prefix gives "CDN_CROSS_URL2". The number is not checked against the count;
// an entry that was not filled in reads as empty text.
std::string entryKey(const char* prefix, int entry) { return prefix + std::to_string(entry); }

}  // namespace

CrossManager* CrossManager::getInstance() {
  if (!s_sharedCrossManager) s_sharedCrossManager = new CrossManager();
  return s_sharedCrossManager;
}

void CrossManager::purgeCrossManager() { engine::safeRelease(s_sharedCrossManager); }

bool CrossManager::getCrossOn() const { return store()->getBoolForKey(kKeyOn, false); }

void CrossManager::setCrossOn(bool on) {
  store()->setBoolForKey(kKeyOn, on);
  store()->flush();
}

int CrossManager::getCrossCnt() const { return store()->getIntegerForKey(kKeyCount, 0); }

int CrossManager::getCrossIndex() const { return store()->getIntegerForKey(kKeyIndex, 0); }

void CrossManager::setCrossIndex(int index) {
  store()->setIntegerForKey(kKeyIndex, index);
  store()->flush();
}

std::string CrossManager::getCrossUrl(int entry) const {
  return store()->getStringForKey(entryKey(kKeyUrl, entry).c_str(), "");
}

std::string CrossManager::getCrossPackage(int entry) const {
  return store()->getStringForKey(entryKey(kKeyPackage, entry).c_str(), "");
}

// The switch is flushed off first, so a run that ends partway leaves the list off rather than on
// with no entries. Entry texts stay in the store.
void CrossManager::setCrossCDNEnable(bool enable) {
  if (enable) return;
  setCrossOn(false);
  store()->setIntegerForKey(kKeyCount, 0);
  store()->flush();
  setCrossIndex(0);
}

void CrossManager::setNotiOnKoreanAppname(const std::string& name) {
  store()->setStringForKey(kKeyKoreanAppName, name);
  store()->flush();
}
