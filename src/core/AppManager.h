// The one application-wide object: user settings (each setter flushes the settings
// store at once), the millisecond clock every screen reads, the sound effects and the
// string table, the save record, the two player-data records, the play-game bridge with
// its listener list, the screen that receives pause and resume notifications, and the
// routes to the screens that lower folders open.
// Created on first use by the launch hook, released once at application end.
#pragma once

#include <cstdint>
#include <string>

#include "battle/KvPlayGameListener.h"
#include "battle/PlayGameBridge.h"
#include "core/ScreenRoutes.h"
#include "core/SoundBank.h"
#include "core/StringTable.h"
#include "engine/base/Ref.h"

class KvLayer;

namespace selvo {

class PlayerDataInfo;
class SaveData;

struct StartInfo {
  bool hostFlag = false;  // the local player starts the game
  int32_t startValue = 0;
};

class AppManager : public engine::Ref, public KvPlayGameListener {
 public:
  static constexpr float kTickInterval = 0.016666668f;
  // The clock runs on UTC+9 wall time.
  static constexpr int64_t kClockOffsetSeconds = 32400;
  static constexpr float kBackgroundMusicVolume = 0.05f;
  static constexpr int kProtocolVersion = 3;

  static AppManager* sharedAppManager();
  static void purgeSharedAppManager();
  // The instance without creating one: screens torn down at application end, after the
  // manager was released, must not bring it back.
  static AppManager* existingAppManager();

  bool init();
  void tick(float dt);

  // Settings.
  bool getMusicOn();
  void setMusicOn(bool on);
  bool getSoundOn();
  void setSoundOn(bool on);
  bool getAgree();
  void setAgree(bool agreed);
  bool getCloudRest();
  void setCloudRest(bool on);
  int getReviewPlayCnt();
  void setReviewPlayCnt(int count);
  bool getReviewClicked();
  void setReviewClicked(bool clicked);
  bool getYoutubeShowOn();
  void setYoutubeShowOn(bool on);
  bool getAchivRegistered(int index);
  void setAchivRegistered(int index, bool registered);
  int getPlayCnt();
  void setPlayCnt(int count);

  // Sound effects and the background channel.
  bool soundLoad();
  bool soundUnLoad();
  int playSoundEffect(const char* key);
  void stopSoundEffect(int id);
  void stopBackgroundTrack();
  void soundResume();

  // Texts of the device language.
  bool stringLoad();
  std::string getstringDataStr(const char* id) const;

  // The save record and its file.
  bool saveSaveData();
  bool loadSaveData();
  // Hands the save record to the host's cloud save.
  void setMyWinLose();
  // Tells the opponent our battle record.
  void sendMyWinLose();

  // Play-game listeners and events.
  void addKvPlayGameListener(KvPlayGameListener* listener);
  void removeKvPlayGameListener(KvPlayGameListener* listener);
  PlayGameBridge::ListenerList getKvPlayGameListener() const;
  void setKvPlayGameListener(PlayGameBridge::ListenerList listeners);
  void KvPlayGameMessageEnd(const std::string& text);
  void gameMessageTimer(float dt);
  PlayGameBridge& playGame() { return m_playGame; }

  void onLoginInvited() override;
  // Remembers the invitation; on a screen other than the title or the play scene, opens
  // a new title screen, which takes the same event in the same dispatch.
  void onInvited() override;
  // The opponent's identity and battle record.
  void onMessage(std::string text) override;
  // The room's reports of both players, and the cloud copy of the save record.
  void onSetData(std::string text) override;

  KvLayer* getMainLayer() const { return m_mainLayer; }
  void setMainLayer(KvLayer* layer) { m_mainLayer = layer; }
  PlayerDataInfo* getMyPlayerData() const { return m_myPlayerData; }
  PlayerDataInfo* getOppPlayerData() const { return m_oppPlayerData; }
  ScreenRoutes& screenRoutes() { return m_screenRoutes; }

  int64_t svrTimeMs = 0;
  StartInfo* startInfo = nullptr;
  SaveData* saveData = nullptr;

  bool crossFilled = false;
  bool loginInvited = false;
  bool inviteReceived = false;
  bool titleActive = false;
  bool playActive = false;

 private:
  AppManager();
  ~AppManager() override;

  // Folds the cloud copy (a save record as JSON text) into the local record and hands
  // the result back to the host.
  void mergeCloudSaveData(const std::string& value);

  KvLayer* m_mainLayer = nullptr;
  PlayerDataInfo* m_myPlayerData = nullptr;
  PlayerDataInfo* m_oppPlayerData = nullptr;
  SoundBank* m_sounds = nullptr;
  StringTable* m_strings = nullptr;
  PlayGameBridge m_playGame;
  ScreenRoutes m_screenRoutes;
};

}  // namespace selvo
