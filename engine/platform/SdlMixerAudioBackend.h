// Plays effects and music on the sound device through SDL_mixer (44.1 kHz stereo).
// Effects are decoded once and cached by full path; music streams from its file.
// open() fails when there is no device, says so in one line on standard error, and the
// game then goes on without sound. open() may run on a thread of its own, the later calls
// on another (AudioEngine::useBackendInBackground): it touches only SDL's audio subsystem
// and SDL_mixer, which nothing else uses until it has returned.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
 public:
  SdlMixerAudioBackend() = default;
  ~SdlMixerAudioBackend() override;
  SdlMixerAudioBackend(const SdlMixerAudioBackend&) = delete;
  SdlMixerAudioBackend& operator=(const SdlMixerAudioBackend&) = delete;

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
  bool isMusicPlaying() const override;
  void setMusicVolume(float volume) override;

 private:
  Mix_Chunk* chunkFor(const std::string& fullPath);
  // The channel still playing (or paused on) the effect with this id; -1 when none.
  int channelOf(int id) const;
  void freeMusic();

  bool open_ = false;
  bool startedAudioSubsystem_ = false;
  std::unordered_map<std::string, Mix_Chunk*> chunks_;
  // Per mixer channel: the id of the effect last started on it and its own volume.
  std::vector<int> channelIds_;
  std::vector<float> channelVolumes_;
  int nextId_ = 1;
  float effectsVolume_ = 1;
  _Mix_Music* music_ = nullptr;
};

}  // namespace engine
