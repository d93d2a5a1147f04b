// What AudioEngine plays through: a sound device (SdlMixerAudioBackend) or nothing at
// all (SilentAudioBackend). AudioEngine resolves every file first, so a backend is
// handed both the name the game used and the full path to load.
// Effect ids are positive; 0 means nothing was played. Volumes are 0 … 1.
#pragma once

#include <string>

namespace engine {

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  // False when there is no device to play on.
  virtual bool open() = 0;
  // Stops everything and releases the device; later calls do nothing until open().
  virtual void close() = 0;

  virtual void preloadEffect(const std::string& name, const std::string& fullPath) = 0;
  virtual void unloadEffect(const std::string& name, const std::string& fullPath) = 0;
  virtual int playEffect(const std::string& name, const std::string& fullPath, bool loop,
                         float volume) = 0;
  virtual void stopEffect(int id) = 0;
  virtual void pauseEffect(int id) = 0;
  virtual void resumeEffect(int id) = 0;
  virtual void pauseAllEffects() = 0;
  virtual void resumeAllEffects() = 0;
  virtual void stopAllEffects() = 0;
  virtual void setEffectsVolume(float volume) = 0;

  virtual bool playMusic(const std::string& name, const std::string& fullPath, bool loop) = 0;
  virtual void stopMusic() = 0;
  virtual void pauseMusic() = 0;
  virtual void resumeMusic() = 0;
  virtual bool isMusicPlaying() const = 0;
  virtual void setMusicVolume(float volume) = 0;

  // A file the game asked for does not exist.
  virtual void reportMissing(const std::string& /*name*/) {}
};

}  // namespace engine
