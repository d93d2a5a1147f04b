#include "engine/platform/AudioEngine.h"

#include <cmath>

#include "engine/platform/FileUtils.h"
#include "engine/platform/SilentAudioBackend.h"

namespace engine {

namespace {

AudioEngine* gInstance = nullptr;

float clampVolume(float volume) {
  if (std::isnan(volume) || volume < 0) return 0;
  return volume > 1 ? 1 : volume;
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

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) { backend_->open(); }

AudioEngine::~AudioEngine() { end(); }

bool AudioEngine::useBackend(std::unique_ptr<AudioBackend> backend) {
  backend_->close();
  const bool opened = backend && backend->open();
  if (opened) {
    backend_ = std::move(backend);
  } else {
    backend_ = std::make_unique<SilentAudioBackend>();
    backend_->open();
  }
  backend_->setEffectsVolume(effectsVolume_);
  backend_->setMusicVolume(musicVolume_);
  return opened;
}

std::string AudioEngine::resolve(const std::string& path) const {
  std::string fullPath = FileUtils::getInstance()->fullPathForFilename(path);
  if (fullPath.empty()) backend_->reportMissing(path);
  return fullPath;
}

void AudioEngine::preloadEffect(const std::string& path) {
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend_->preloadEffect(path, fullPath);
}

void AudioEngine::unloadEffect(const std::string& path) {
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend_->unloadEffect(path, fullPath);
}

int AudioEngine::playEffect(const std::string& path, bool loop, float volume) {
  const std::string fullPath = resolve(path);
  if (fullPath.empty()) return 0;
  return backend_->playEffect(path, fullPath, loop, clampVolume(volume));
}

void AudioEngine::stopEffect(int id) {
  if (id > 0) backend_->stopEffect(id);
}

void AudioEngine::pauseEffect(int id) {
  if (id > 0) backend_->pauseEffect(id);
}

void AudioEngine::resumeEffect(int id) {
  if (id > 0) backend_->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
  effectsVolume_ = clampVolume(volume);
  backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
  const std::string fullPath = resolve(path);
  if (!fullPath.empty()) backend_->playMusic(path, fullPath, loop);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
  musicVolume_ = clampVolume(volume);
  backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::end() {
  backend_->stopAllEffects();
  backend_->stopMusic();
  backend_->close();
}

}  // namespace engine
