// The game's sound: short effects (each play gives an id) and one background-music
// channel. Files are looked up through FileUtils; a missing file plays nothing.
// Sound goes through a backend chosen by the host (SDL_mixer in the window app);
// until one is chosen, or when the chosen one has no device, the silent backend is used.
// A host that wants its first frame early opens the backend in the background, defers
// the effect preloads and calls update() after each frame it shows.
#pragma once

#include <deque>
#include <future>
#include <memory>
#include <string>

#include "engine/platform/AudioBackend.h"

namespace engine {

class AudioEngine {
 public:
  // Queued effects update() decodes at a time: a few tenths of a millisecond each.
  static constexpr size_t kEffectsPerUpdate = 4;

  static AudioEngine* getInstance();
  // Stops everything, releases the device and the backend.
  static void destroyInstance();

  // Opens the backend and switches to it. False when it could not be opened; the
  // engine then plays through a silent backend.
  bool useBackend(std::unique_ptr<AudioBackend> backend);
  // Opens the backend on a thread of its own: a sound device can take a while to open,
  // and one that is not there longer to clean up after. Volumes and deferred preloads are
  // kept meanwhile; any other call waits for the opening and then goes to the backend
  // (or to the silent one when it could not be opened), so nothing played is lost.
  // Only the opening runs on that thread; every later call comes from the caller's.
  void useBackendInBackground(std::unique_ptr<AudioBackend> backend);
  // The backend in use: the silent one while another is still opening.
  AudioBackend* getBackend() const { return backend_.get(); }

  // While deferred, preloadEffect() only queues the effect: update() decodes the queue a
  // few at a time, and an effect played or unloaded before its turn leaves the queue
  // (a played one is decoded then).
  void setPreloadDeferred(bool deferred) { preloadDeferred_ = deferred; }
  size_t queuedEffects() const { return queuedEffects_.size(); }
  // The host calls it after each frame it shows: switches to the backend opening in the
  // background once it is open, then decodes up to kEffectsPerUpdate queued effects.
  // Never waits for the opening.
  void update();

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
  // The backend to call, once any opening in the background is over.
  AudioBackend& backend();
  // Switches to the backend opening in the background when it is done (with wait, once it
  // is). False while it is still opening.
  bool settleOpening(bool wait);
  // Switches to an opened backend, handing it the current volumes.
  void switchTo(std::unique_ptr<AudioBackend> opened);
  // Empty (after reporting it to the backend) when the file does not exist.
  std::string resolve(const std::string& path);
  // Takes path out of the preload queue; false when it was not queued.
  bool dequeue(const std::string& path);

  std::unique_ptr<AudioBackend> backend_;
  // The backend opening in the background; null from it when the opening failed.
  std::future<std::unique_ptr<AudioBackend>> opening_;
  bool preloadDeferred_ = false;
  std::deque<std::string> queuedEffects_;
  float effectsVolume_ = 1;
  float musicVolume_ = 1;
};

}  // namespace engine
