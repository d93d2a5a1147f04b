/*
 * Stands in for a sound device by appending a line to log_ for each backend call and reporting
 * success where a result is due. Two flags model the music just far enough for isMusicPlaying to
 * answer as a player would, and effect ids count up from 1 so that log lines can be matched to
 * plays. The log is the output, so changing a line's wording changes what its readers see.
 */
#include "engine/platform/SilentAudioBackend.h"

#include <cstdio>

namespace engine {

namespace {

// "%g" keeps the text short: 0.5 gives "0.5" and 1 gives "1", where std::to_string would give
// "0.500000".
std::string volumeText(float volume) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(volume));
  return buffer;
}

}  // namespace

bool SilentAudioBackend::open() {
  log_.push_back("open");
  return true;
}

void SilentAudioBackend::close() {
  musicLoaded_ = false;
  musicPlaying_ = false;
  log_.push_back("close");
}

void SilentAudioBackend::preloadEffect(const std::string& name, const std::string&) {
  log_.push_back("preload " + name);
}

void SilentAudioBackend::unloadEffect(const std::string& name, const std::string&) {
  log_.push_back("unload " + name);
}

// The volume is not logged. The second play returns 2, so stopping it logs "stop 2"; neither close
// nor clearLog restarts the count.
int SilentAudioBackend::playEffect(const std::string& name, const std::string&, bool loop, float) {
  log_.push_back("play " + name + (loop ? " loop" : ""));
  return nextId_++;
}

void SilentAudioBackend::stopEffect(int id) { log_.push_back("stop " + std::to_string(id)); }
void SilentAudioBackend::pauseEffect(int id) { log_.push_back("pause " + std::to_string(id)); }
void SilentAudioBackend::resumeEffect(int id) { log_.push_back("resume " + std::to_string(id)); }
void SilentAudioBackend::pauseAllEffects() { log_.push_back("pauseAll"); }
void SilentAudioBackend::resumeAllEffects() { log_.push_back("resumeAll"); }
void SilentAudioBackend::stopAllEffects() { log_.push_back("stopAll"); }

void SilentAudioBackend::setEffectsVolume(float volume) {
  log_.push_back("volume " + volumeText(volume));
}

bool SilentAudioBackend::playMusic(const std::string& name, const std::string&, bool loop) {
  log_.push_back("bgm play " + name + (loop ? " loop" : ""));
  musicLoaded_ = true;
  musicPlaying_ = true;
  return true;
}

void SilentAudioBackend::stopMusic() {
  log_.push_back("bgm stop");
  musicLoaded_ = false;
  musicPlaying_ = false;
}

void SilentAudioBackend::pauseMusic() {
  log_.push_back("bgm pause");
  musicPlaying_ = false;
}

void SilentAudioBackend::resumeMusic() {
  log_.push_back("bgm resume");
  // Resuming works only on a loaded track: after pauseMusic it plays again, after stopMusic or
  // close it stays off.
  musicPlaying_ = musicLoaded_;
}

void SilentAudioBackend::setMusicVolume(float volume) {
  log_.push_back("bgm volume " + volumeText(volume));
}

void SilentAudioBackend::reportMissing(const std::string& name) {
  log_.push_back("missing " + name);
}

}  // namespace engine
