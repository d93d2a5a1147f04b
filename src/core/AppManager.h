// The one application-wide object: user settings (each setter flushes the settings
// store at once), the millisecond clock every screen reads, the start record and the
// screen that receives pause and resume notifications. Created on first use by the
// launch hook, released once at application end.
#pragma once

#include <cstdint>

#include "base/Ref.h"

class KvLayer;

namespace selvo {

struct StartInfo {
  bool hostFlag = false;  // the local player starts the game
  int32_t startValue = 0;
};

class AppManager : public engine::Ref {
 public:
  static constexpr float kTickInterval = 0.016666668f;
  // The clock runs on UTC+9 wall time.
  static constexpr int64_t kClockOffsetSeconds = 32400;
  static constexpr float kBackgroundMusicVolume = 0.05f;

  static AppManager* sharedAppManager();
  static void purgeSharedAppManager();

  bool init();
  void tick(float dt);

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

  KvLayer* getMainLayer() const { return m_mainLayer; }
  void setMainLayer(KvLayer* layer) { m_mainLayer = layer; }

  int64_t svrTimeMs = 0;
  StartInfo* startInfo = nullptr;

 private:
  AppManager();
  ~AppManager() override;

  KvLayer* m_mainLayer = nullptr;
};

}  // namespace selvo
