/*
 * Holds the application's shared state and feeds play-game events into it. init() creates the
 * player records, registers this object as a listener, loads sounds, texts and the save record,
 * and starts two repeating callbacks: one advances the clock, the other drives the bridge's
 * message timer. Room texts then fill the player records, and a cloud copy is merged into the save
 * record and answered with the result. The destructor has to undo whatever init() registers or
 * schedules.
 */
#include "core/AppManager.h"

#include <json/json.h>

#include <ctime>
#include <string>

#include "battle/CloudSaveMerge.h"
#include "battle/KvPlayGameMessage.h"
#include "battle/PlayerDataInfo.h"
#include "config/VarList.h"
#include "core/util/JsonAccess.h"
#include "core/util/kvutils.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/UserDefault.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Transition.h"
#include "save/SaveData.h"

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
engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

void setBool(const char* key, bool value) {
  store()->setBoolForKey(key, value);
  store()->flush();
}

void setInt(const char* key, int value) {
  store()->setIntegerForKey(key, value);
  store()->flush();
}

// One settings key per achievement: index 3 gives "USERACHIV3". Changing the prefix would lose the
// registrations already stored.
std::string achievementKey(int index) { return "USERACHIV" + std::to_string(index); }

constexpr float kInviteSlideSeconds = 0.5f;

// A lookup that yields nothing becomes empty text, so callers cannot tell a missing value from an
// empty one.
std::string textOf(const Json::Value& object, const char* key) {
  return json::getString(object, key).value_or("");
}

// The object a room text holds and the value of its naming key; false when the text is
// not a JSON object.
bool readRoomText(const std::string& text, const char* nameKey, Json::Value& object,
                  std::string& name) {
  if (!json::parse(text, object) || !object.isObject()) return false;
  // An object without the naming key still counts as read; its empty name then matches no command.
  name = textOf(object, nameKey);
  return true;
}

}  // namespace

AppManager* AppManager::sharedAppManager() {
  if (!s_sharedAppManager) {
    // Stored before init() so that calls made during init() find the instance.
    s_sharedAppManager = new AppManager();
    s_sharedAppManager->init();
  }
  return s_sharedAppManager;
}

AppManager* AppManager::existingAppManager() { return s_sharedAppManager; }

void AppManager::purgeSharedAppManager() {
  AppManager* manager = s_sharedAppManager;
  // Cleared before the release, so existingAppManager() already returns null while the destructor
  // runs. A call to sharedAppManager() from there would build a new instance.
  s_sharedAppManager = nullptr;
  engine::safeRelease(manager);
}

AppManager::AppManager() {
  // Both exist before init(), which loads the file into saveData and copies its counts.
  startInfo = new StartInfo();
  saveData = new SaveData();
  engine::AudioEngine::getInstance()->setBackgroundMusicVolume(kBackgroundMusicVolume);
}

AppManager::~AppManager() {
  // Has to run while m_sounds still exists; after the delete below it would have nothing to
  // unload.
  soundUnLoad();
  m_playGame.removeKvPlayGameListener(this);
  m_playGame.setKvPlayGameListener({});
  engine::safeRelease(m_myPlayerData);
  engine::safeRelease(m_oppPlayerData);
  delete m_sounds;
  m_sounds = nullptr;
  delete m_strings;
  m_strings = nullptr;
  m_playGame.dispatchHeld = true;
  // Both callbacks name this object as their target, so they must be gone before its memory is.
  scheduler()->unschedule(schedule_selector(AppManager::tick), this);
  scheduler()->unschedule(schedule_selector(AppManager::gameMessageTimer), this);
  // The message array is static and outlives this object; clearing it keeps old messages from
  // reaching a later instance.
  PlayGameBridge::s_kvPlayGameMessageArr.clear();
  delete saveData;
  saveData = nullptr;
  delete startInfo;
  startInfo = nullptr;
}

bool AppManager::init() {
  // The system time is read once here, and tick() alone advances the clock in this class
  // afterwards. Widening to 64 bits comes before the arithmetic, so the milliseconds fit:
  // 1000000000 s becomes 1000032400000 ms.
  svrTimeMs = (static_cast<int64_t>(std::time(nullptr)) + kClockOffsetSeconds) * 1000;
  m_playGame.dispatchHeld = false;
  // Comes before stringLoad(), which asks VarList for the language.
  VarList::getInstance()->setInitVar();
  m_myPlayerData = new PlayerDataInfo();
  m_oppPlayerData = new PlayerDataInfo();
  m_playGame.addKvPlayGameListener(this);
  soundLoad();
  stringLoad();
  kvutils::srand();
  crossFilled = loginInvited = inviteReceived = titleActive = playActive = false;
  m_playGame.signedIn = false;
  loadSaveData();
  // The player record keeps its own copy of the counts, and sendMyWinLose() sends that copy. It
  // must be refreshed wherever saveData's counts change, as mergeCloudSaveData() does.
  m_myPlayerData->win = saveData->getWin();
  m_myPlayerData->draw = saveData->getDraw();
  m_myPlayerData->lose = saveData->getLose();
  // Turned on at every start, so a stored false lasts no longer than the current run, although the
  // getter's own default is false.
  setYoutubeShowOn(true);
  scheduler()->schedule(schedule_selector(AppManager::tick), this, kTickInterval,
                        engine::kRepeatForever, 0, false);
  scheduler()->schedule(schedule_selector(AppManager::gameMessageTimer), this,
                        PlayGameBridge::kDrainInterval, engine::kRepeatForever, 0, false);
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

bool AppManager::soundLoad() {
  // The bank is created once and survives soundUnLoad(), so a later call loads into the same
  // object.
  if (!m_sounds) m_sounds = new SoundBank();
  return m_sounds->load();
}

// With no bank there is nothing to unload, which counts as success.
bool AppManager::soundUnLoad() { return m_sounds ? m_sounds->unload() : true; }

int AppManager::playSoundEffect(const char* key) {
  // The sound setting is read at each call and handed to the bank, so a change applies from the
  // next effect. Without a bank the result is 0.
  return m_sounds ? m_sounds->play(key, getSoundOn()) : 0;
}

void AppManager::stopSoundEffect(int id) { engine::AudioEngine::getInstance()->stopEffect(id); }
void AppManager::stopBackgroundTrack() {
  engine::AudioEngine::getInstance()->stopBackgroundMusic();
}
void AppManager::soundResume() { engine::AudioEngine::getInstance()->resumeBackgroundMusic(); }

bool AppManager::stringLoad() {
  if (!m_strings) m_strings = new StringTable();
  // The language is read at each call, so calling again after it changes loads the texts for the
  // new one.
  return m_strings->load(VarList::getInstance()->getSVR_VAR_Language());
}

std::string AppManager::getstringDataStr(const char* id) const {
  return m_strings ? m_strings->get(id) : std::string();
}

bool AppManager::saveSaveData() { return saveData->saveToFile(); }
bool AppManager::loadSaveData() { return saveData->loadFromFile(); }

void AppManager::setMyWinLose() {
  Json::Value request(Json::objectValue);
  request["command"] = "changejavadata";
  // The record travels as JSON text inside a string, not as a nested object. mergeCloudSaveData()
  // expects the same form and parses the string itself.
  request["value"] = saveData->toJsonStr();
  kvPlayGameMessage(request);
}

void AppManager::sendMyWinLose() {
  // Two layers are built: the inner message is what the opponent's onMessage() reads, and it is
  // written out as text and carried in "ret_msg" of the outer request. Draws are not sent, and the
  // receiving side reads only wins and losses.
  Json::Value message(Json::objectValue);
  message["command"] = "sendsavedata";
  message["win"] = m_myPlayerData->win;
  message["lose"] = m_myPlayerData->lose;
  message["ver"] = kProtocolVersion;
  message["country"] = VarList::getInstance()->getSVR_VAR_Country();
  Json::Value request(Json::objectValue);
  request["command"] = "sendmessage";
  request["ret_msg"] = Json::StyledWriter().write(message);
  kvPlayGameMessage(request);
}

void AppManager::addKvPlayGameListener(KvPlayGameListener* listener) {
  m_playGame.addKvPlayGameListener(listener);
}
void AppManager::removeKvPlayGameListener(KvPlayGameListener* listener) {
  m_playGame.removeKvPlayGameListener(listener);
}
PlayGameBridge::ListenerList AppManager::getKvPlayGameListener() const {
  return m_playGame.getKvPlayGameListener();
}
void AppManager::setKvPlayGameListener(PlayGameBridge::ListenerList listeners) {
  m_playGame.setKvPlayGameListener(std::move(listeners));
}
void AppManager::KvPlayGameMessageEnd(const std::string& text) {
  m_playGame.KvPlayGameMessageEnd(text);
}
void AppManager::gameMessageTimer(float dt) { m_playGame.gameMessageTimer(dt); }

void AppManager::onLoginInvited() { loginInvited = true; }

void AppManager::onInvited() {
  // Set before the early returns, so the invitation is remembered even when no screen is opened.
  inviteReceived = true;
  if (titleActive || playActive) return;
  engine::Director* director = engine::Director::getInstance();
  // With no running scene there is nothing to replace, and the flag alone carries the invitation.
  if (!director->getRunningScene()) return;
  if (engine::Scene* title = m_screenRoutes.title())
    director->replaceScene(engine::TransitionSlideInR::create(kInviteSlideSeconds, title));
}

void AppManager::onMessage(std::string text) {
  Json::Value message;
  std::string command;
  if (!readRoomText(text, "command", message, command)) return;
  if (kvutils::iequals(command, "sendmydata")) {
    // The name is the room's, from "setopp".
    m_oppPlayerData->realname = textOf(message, "realname");
    m_oppPlayerData->id = textOf(message, "id");
    m_oppPlayerData->parid = textOf(message, "parid");
  } else if (kvutils::iequals(command, "sendsavedata")) {
    // A missing count is taken as 0 and replaces the earlier value.
    m_oppPlayerData->win = json::getInt(message, "win", 0);
    m_oppPlayerData->lose = json::getInt(message, "lose", 0);
  }
}

void AppManager::onSetData(std::string text) {
  Json::Value data;
  std::string command;
  // The naming key here is "setdatacom", while onMessage() uses "command"; a text with the wrong
  // key is ignored.
  if (!readRoomText(text, "setdatacom", data, command)) return;
  if (kvutils::iequals(command, "setmy")) {
    m_myPlayerData->realname = textOf(data, "realname");
    m_myPlayerData->name = textOf(data, "name");
    m_myPlayerData->id = textOf(data, "id");
    m_myPlayerData->parid = textOf(data, "parid");
    // The local player's country comes from VarList, not from the room's text.
    m_myPlayerData->country = VarList::getInstance()->getSVR_VAR_Country();
  } else if (kvutils::iequals(command, "setopp")) {
    m_oppPlayerData->name = textOf(data, "name");
    // The report of an opponent is the cue to send our own record.
    sendMyWinLose();
  } else if (kvutils::iequals(command, "checksavedata")) {
    mergeCloudSaveData(textOf(data, "value"));
  }
}

void AppManager::mergeCloudSaveData(const std::string& value) {
  Json::Value cloud;
  // An unreadable cloud copy ends the exchange: the local record stays as it is and nothing is
  // sent back.
  if (!json::parse(value, cloud)) return;
  // With the cloud reset set, the local record wins outright.
  if (!getCloudRest() && mergeCloudSave(*saveData, cloud)) {
    // Reached only when the merge returns true; the file and the player record then have to follow
    // saveData.
    saveSaveData();
    m_myPlayerData->win = saveData->getWin();
    m_myPlayerData->draw = saveData->getDraw();
    m_myPlayerData->lose = saveData->getLose();
  }
  // Runs even when no merge took place, so with the cloud reset set the host still receives the
  // local record.
  setMyWinLose();
}

}  // namespace selvo
