// An audio backend that plays nothing and writes every call it gets to a log, one
// readable line per call ("play mfx/a.wav", "stopAll", "bgm play raw/x.ogg loop"), so
// tests and the headless runner can see what the game asked for.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/AudioBackend.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
 public:
  bool open() override;
  void close() override;

  void preloadEffect(const std::string& name, const std::string& fullPath) override;
  void unloadEffect(const std::string& name, const std::string& fullPath) override;
  int playEffect(const std::string& name, const std::string& fullPath, bool loop,
                 float volume) override;
  void stopEffect(int id) override;
  void pauseEffect(int id) override;
  void resumeEffect(int id) override;
  void pauseAllEffects() override;
  void resumeAllEffects() override;
  void stopAllEffects() override;
  void setEffectsVolume(float volume) override;

  bool playMusic(const std::string& name, const std::string& fullPath, bool loop) override;
  void stopMusic() override;
  void pauseMusic() override;
  void resumeMusic() override;
  bool isMusicPlaying() const override { return musicPlaying_; }
  void setMusicVolume(float volume) override;

  void reportMissing(const std::string& name) override;

  const std::vector<std::string>& getLog() const { return log_; }
  void clearLog() { log_.clear(); }

 private:
  std::vector<std::string> log_;
  int nextId_ = 1;
  bool musicLoaded_ = false;
  bool musicPlaying_ = false;
};

}  // namespace engine
