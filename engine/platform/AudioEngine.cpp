/*
 * Forwards sound calls to the current backend and manages the change to another one, which may be
 * opening on its own thread. Play, stop and pause calls go through backend(), which waits for that
 * opening, while update() and the volume setters only check whether it is over. Volumes are kept
 * here to be handed to each new backend, and deferred preloads wait in a queue until update() or a
 * play takes them.
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <system_error>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SilentAudioBackend.h"

namespace engine {

namespace {

AudioEngine* gInstance = nullptr;

float clampVolume(float volume) {
  // NaN is tested by name because it fails both comparisons and would otherwise pass through
  // unchanged.
  if (std::isnan(volume) || volume < 0) return 0;
  return volume > 1 ? 1 : volume;
}

std::unique_ptr<AudioBackend> openedOrNull(std::unique_ptr<AudioBackend> backend) {
  if (backend && backend->open()) return backend;
  return nullptr;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
  if (!gInstance) gInstance = new AudioEngine();
  return gInstance;
}

void AudioEngine::destroyInstance() {
  delete gInstance;
  gInstance = nullptr;
}

// With the silent backend in place from the start, and only non-null ones switched in later,
// backend_ can be used without a null check.
AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) { backend_->open(); }

AudioEngine::~AudioEngine() { end(); }

// Any opening in the background is finished first, so its result cannot later replace the backend
// chosen here. The old backend is closed before the new one opens, so the two do not hold a device
// together. A null backend counts as one that failed to open.
bool AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
  settleOpening(true);
  backend_->close();
  std::unique_ptr<AudioBackend> opened = openedOrNull(std::move(backend));
  const bool isOpen = opened != nullptr;
  if (!opened) {
    opened = std::make_unique<SilentAudioBackend>();
    opened->open();
  }
  switchTo(std::move(opened));
  return isOpen;
}

void AudioEngine::useBackendInBackground(std::unique_ptr<AudioBackend> backend) {
  settleOpening(true);
  // Held here too, so the backend outlives a thread that could not be started; once one
  // is, that thread alone touches the backend until the future hands it back.
  auto held = std::make_shared<std::unique_ptr<AudioBackend>>(std::move(backend));
  try {
    opening_ = std::async(std::launch::async, [held] { return openedOrNull(std::move(*held)); });
  } catch (const std::system_error&) {
    // The lambda has not run if the thread could not start, so held is still full and the opening
    // happens here, blocking the caller.
    useBackend(std::move(*held));
  }
}

bool AudioEngine::settleOpening(bool wait) {
  if (!opening_.valid()) return true;
  if (!wait && opening_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
    return false;
  // get() leaves the future invalid, so later calls return true at once and the switch happens a
  // single time.
  std::unique_ptr<AudioBackend> opened = opening_.get();
  // A backend that could not be opened has said so; the silent one stays.
  if (opened) {
    backend_->close();
    switchTo(std::move(opened));
  }
  return true;
}

// The previous backend is destroyed by the assignment, so callers close it first.
void AudioEngine::switchTo(std::unique_ptr<AudioBackend> opened) {
  backend_ = std::move(opened);
  backend_->setEffectsVolume(effectsVolume_);
  backend_->setMusicVolume(musicVolume_);
}

AudioBackend& AudioEngine::backend() {
  settleOpening(true);
  return *backend_;
}

std::string AudioEngine::resolve(const std::string& path) {
  std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  // Waits for a pending opening, so the report reaches the backend that will be in use; a file
  // that is found causes no wait here.
  if (fullPath.empty()) backend().reportMissing(path);
  return fullPath;
}

bool AudioEngine::dequeue(const std::string& path) {
  const auto it = std::find(queuedEffects_.begin(), queuedEffects_.end(), path);
  if (it == queuedEffects_.end()) return false;
  queuedEffects_.erase(it);
  return true;
}

void AudioEngine::update() {
  if (!settleOpening(false)) return;
  // Missing files count towards the limit too. Ten queued effects take three calls: 4, 4 and 2.
  for (size_t i = 0; i < kEffectsPerUpdate && !queuedEffects_.empty(); ++i) {
    const std::string path = std::move(queuedEffects_.front());
    queuedEffects_.pop_front();
    const std::string fullPath = resolve(path);
    if (!fullPath.empty()) backend_->preloadEffect(path, fullPath);
  }
}

void AudioEngine::preloadEffect(const std::string& path) {
  if (preloadDeferred_) {
    // Keeps each path in the queue at most once, which is why dequeue() can stop after erasing one
    // entry.
    if (std::find(queuedEffects_.begin(), queuedEffects_.end(), path) == queuedEffects_.end())
      queuedEffects_.push_back(path);
    return;
  }
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend().preloadEffect(path, fullPath);
}

void AudioEngine::unloadEffect(const std::string& path) {
  // Left in the queue, the effect would be loaded again by a later update().
  dequeue(path);
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend().unloadEffect(path, fullPath);
}

int AudioEngine::playEffect(const std::string& path, bool loop, float volume) {
  // Done before the lookup, so a missing file leaves the queue as well and is not reported a
  // second time by update().
  const bool queued = dequeue(path);
  const std::string fullPath = resolve(path);
  if (fullPath.empty()) return 0;
  if (queued) backend().preloadEffect(path, fullPath);
  return backend().playEffect(path, fullPath, loop, clampVolume(volume));
}

// playEffect() returns 0 when nothing plays; such an id is dropped here, without waiting for an
// opening.
void AudioEngine::stopEffect(int id) {
  if (id > 0) backend().stopEffect(id);
}

void AudioEngine::pauseEffect(int id) {
  if (id > 0) backend().pauseEffect(id);
}

void AudioEngine::resumeEffect(int id) {
  if (id > 0) backend().resumeEffect(id);
}

void AudioEngine::pauseAllEffects() { backend().pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend().resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend().stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  // Stored before settling, because settleOpening() may switch backends and hand over the stored
  // value.
  effectsVolume_ = clampVolume(volume);
  // A backend still opening gets it when it is switched to.
  if (settleOpening(false)) backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend().playMusic(path, fullPath, loop);
}

void AudioEngine::stopBackgroundMusic() { backend().stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend().pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend().resumeMusic(); }

bool AudioEngine::isBackgroundMusicPlaying() const {
  // Music starts only once the opening is over, so the silent backend's answer holds.
  return backend_->isMusicPlaying();
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  if (settleOpening(false)) backend_->setMusicVolume(musicVolume_);
}

// backend() waits for an opening in progress, so a device that opens late is closed too. The
// destructor calls this even if the host already has; by the backend's contract, calls after
// close() do nothing.
void AudioEngine::end() {
  queuedEffects_.clear();
  AudioBackend& current = backend();
  current.stopAllEffects();
  current.stopMusic();
  current.close();
}

}  // namespace engine
