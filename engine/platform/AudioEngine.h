// The game's sound: short effects (each play gives an id) and one background-music
// channel. Files are looked up through FileUtils; a missing file plays nothing.
// Sound goes through a backend chosen by the host (SDL_mixer in the window app);
// until one is chosen, or when the chosen one has no device, the silent backend is used.
#pragma once

#include <memory>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace engine {

class AudioEngine {
 public:
  static AudioEngine* getInstance();
  // Stops everything, releases the device and the backend.
  static void destroyInstance();

  // Opens the backend and switches to it. False when it could not be opened; the
  // engine then plays through a silent backend.
  bool useBackend(std::unique_ptr<AudioBackend> backend);
  AudioBackend* getBackend() const { return backend_.get(); }

  void preloadEffect(const std::string& path);
  void unloadEffect(const std::string& path);
  // 0 when the effect cannot be played (e.g. the file is missing).
  int playEffect(const std::string& path, bool loop = false, float volume = 1);
  void stopEffect(int id);
  void pauseEffect(int id);
  void resumeEffect(int id);
  void pauseAllEffects();
  void resumeAllEffects();
  void stopAllEffects();
  void setEffectsVolume(float volume);
  float getEffectsVolume() const { return effectsVolume_; }

  void playBackgroundMusic(const std::string& path, bool loop);
  void stopBackgroundMusic();
  void pauseBackgroundMusic();
  void resumeBackgroundMusic();
  bool isBackgroundMusicPlaying() const;
  void setBackgroundMusicVolume(float volume);
  float getBackgroundMusicVolume() const { return musicVolume_; }

  // Stops everything and releases the device; the host calls it when the game ends.
  void end();

 private:
  AudioEngine();
  ~AudioEngine();
  // Empty (after reporting it to the backend) when the file does not exist.
  std::string resolve(const std::string& path) const;

  std::unique_ptr<AudioBackend> backend_;
  float effectsVolume_ = 1;
  float musicVolume_ = 1;
};

}  // namespace engine
