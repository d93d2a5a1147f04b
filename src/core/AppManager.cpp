#include "core/AppManager.h"

#include <ctime>
#include <string>

#include "platform/AudioEngine.h"
#include "platform/UserDefault.h"
#include "scene/Director.h"
#include "scene/Scheduler.h"

namespace selvo {

namespace {

AppManager* s_sharedAppManager = nullptr;

constexpr const char* kKeyMusicOn = "music_on";
constexpr const char* kKeySoundOn = "snd_on";
constexpr const char* kKeyAgree = "agree";
constexpr const char* kKeyCloudRest = "clorest";
constexpr const char* kKeyReviewPlay = "reviewplay";
constexpr const char* kKeyReviewClick = "reviewclick";
constexpr const char* kKeyYoutubeShown = "ytbshwn";
constexpr const char* kKeyPlayCount = "plcnt";

engine::UserDefault* store() { return engine::UserDefault::getInstance(); }

void setBool(const char* key, bool value) {
  store()->setBoolForKey(key, value);
  store()->flush();
}

void setInt(const char* key, int value) {
  store()->setIntegerForKey(key, value);
  store()->flush();
}

std::string achievementKey(int index) { return "USERACHIV" + std::to_string(index); }

}  // namespace

AppManager* AppManager::sharedAppManager() {
  if (!s_sharedAppManager) {
    // Stored before init() so that calls made during init() find the instance.
    s_sharedAppManager = new AppManager();
    s_sharedAppManager->init();
  }
  return s_sharedAppManager;
}

void AppManager::purgeSharedAppManager() {
  AppManager* manager = s_sharedAppManager;
  s_sharedAppManager = nullptr;
  engine::safeRelease(manager);
}

AppManager::AppManager() {
  startInfo = new StartInfo();
  engine::AudioEngine::getInstance()->setBackgroundMusicVolume(kBackgroundMusicVolume);
}

AppManager::~AppManager() {
  engine::Director::getInstance()->getScheduler()->unschedule(schedule_selector(AppManager::tick),
                                                              this);
  delete startInfo;
  startInfo = nullptr;
}

bool AppManager::init() {
  svrTimeMs = (static_cast<int64_t>(std::time(nullptr)) + kClockOffsetSeconds) * 1000;
  setYoutubeShowOn(true);
  engine::Director::getInstance()->getScheduler()->schedule(
      schedule_selector(AppManager::tick), this, kTickInterval, engine::kRepeatForever, 0, false);
  return true;
}

void AppManager::tick(float dt) {
  // Truncated in single precision: 1/60 s adds 16 ms, not 16.67.
  svrTimeMs += static_cast<int64_t>(dt * 1000.0f);
}

bool AppManager::getMusicOn() { return store()->getBoolForKey(kKeyMusicOn, true); }
void AppManager::setMusicOn(bool on) { setBool(kKeyMusicOn, on); }
bool AppManager::getSoundOn() { return store()->getBoolForKey(kKeySoundOn, true); }
void AppManager::setSoundOn(bool on) { setBool(kKeySoundOn, on); }
bool AppManager::getAgree() { return store()->getBoolForKey(kKeyAgree, false); }
void AppManager::setAgree(bool agreed) { setBool(kKeyAgree, agreed); }
bool AppManager::getCloudRest() { return store()->getBoolForKey(kKeyCloudRest, false); }
void AppManager::setCloudRest(bool on) { setBool(kKeyCloudRest, on); }
int AppManager::getReviewPlayCnt() { return store()->getIntegerForKey(kKeyReviewPlay, 0); }
void AppManager::setReviewPlayCnt(int count) { setInt(kKeyReviewPlay, count); }
bool AppManager::getReviewClicked() { return store()->getBoolForKey(kKeyReviewClick, false); }
void AppManager::setReviewClicked(bool clicked) { setBool(kKeyReviewClick, clicked); }
bool AppManager::getYoutubeShowOn() { return store()->getBoolForKey(kKeyYoutubeShown, false); }
void AppManager::setYoutubeShowOn(bool on) { setBool(kKeyYoutubeShown, on); }
bool AppManager::getAchivRegistered(int index) {
  return store()->getBoolForKey(achievementKey(index).c_str(), false);
}
void AppManager::setAchivRegistered(int index, bool registered) {
  setBool(achievementKey(index).c_str(), registered);
}
int AppManager::getPlayCnt() { return store()->getIntegerForKey(kKeyPlayCount, 0); }
void AppManager::setPlayCnt(int count) { setInt(kKeyPlayCount, count); }

}  // namespace selvo
