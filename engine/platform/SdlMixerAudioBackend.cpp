/*
 * Drives SDL_mixer behind an open/close pair: until open succeeds, no chunk or music is loaded and
 * play calls report failure. An effect goes from path to cached chunk to a free mixer channel, and
 * the caller gets an id instead of the channel number, since channels are reused. channelIds_ and
 * channelVolumes_ are indexed by channel and tie the two together: later stop, pause and resume
 * calls look the id up there. Music takes a separate path with a single loaded track, replaced by
 * each playMusic.
 */
#include "engine/platform/SdlMixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <climits>
#include <cstdio>

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kChannels = 2;
constexpr int kChunkSize = 1024;
constexpr int kMixingChannels = 32;

// Maps 0..1 to SDL_mixer's 0..128. The added half rounds to nearest: 0.7 gives 89.6, then 90.1,
// cut to 90; without it the result would be 89.
int mixerVolume(float volume) { return static_cast<int>(volume * MIX_MAX_VOLUME + 0.5f); }

// ALSA's error handler, as libasound declares it.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error,
                                  const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL loads libasound itself and, without a sound card, ALSA prints a screenful of
// configuration errors while SDL probes it. Loading the same library first and handing it
// a quiet error handler while the device opens keeps them off the terminal; the failure
// still reaches us through SDL_GetError. ALSA's own handler is back once the probe is
// over, for whatever goes wrong later. Nothing to quiet when libasound is not installed.
class QuietAlsa {
 public:
  QuietAlsa() : library_(dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
    if (library_)
      set_ = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library_, "snd_lib_error_set_handler"));
    if (set_) set_(ignoreAlsaError);
  }
  // The handler is reset before dlclose because set_ points into the library. Both steps are
  // skipped when the library or the symbol was not found.
  ~QuietAlsa() {
    if (set_) set_(nullptr);
    if (library_) dlclose(library_);
  }
  // A copy would reset the handler early and close the library handle twice.
  QuietAlsa(const QuietAlsa&) = delete;
  QuietAlsa& operator=(const QuietAlsa&) = delete;

 private:
  void* library_;
  SetAlsaErrorHandler set_ = nullptr;
};

void reportSilence() {
  std::fprintf(stderr, "selvo: no sound device (%s); the game runs silent\n", SDL_GetError());
}

}  // namespace

SdlMixerAudioBackend::~SdlMixerAudioBackend() { close(); }

bool SdlMixerAudioBackend::open() {
  if (open_) return true;
  // Must be a named object: it then lasts until open returns and covers both SDL_InitSubSystem and
  // Mix_OpenAudio, while a temporary would be gone at the end of this line.
  const QuietAlsa quiet;
  // Remembers whether audio was started here, so that close and the failure path shut down only
  // what this object started.
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      reportSilence();
      return false;
    }
    startedAudioSubsystem_ = true;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kChannels, kChunkSize) != 0) {
    // Reported before the cleanup, because the calls below may replace the text SDL_GetError
    // returns.
    reportSilence();
    Mix_Quit();
    if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudioSubsystem_ = false;
    return false;
  }
  // The tables take the number of channels really allocated, so any index into them is a valid
  // channel. Id 0 marks a channel no effect has used yet.
  const int channels = Mix_AllocateChannels(kMixingChannels);
  channelIds_.assign(channels, 0);
  channelVolumes_.assign(channels, 1.0f);
  open_ = true;
  return true;
}

void SdlMixerAudioBackend::close() {
  if (!open_) return;
  // Playback stops first, then music and chunks are freed while the mixer is still open, and the
  // device and libraries go last. nextId_ is not reset, so an id from before close does not match
  // an effect started after a new open.
  Mix_HaltChannel(-1);
  freeMusic();
  for (auto& entry : chunks_) Mix_FreeChunk(entry.second);
  chunks_.clear();
  channelIds_.clear();
  channelVolumes_.clear();
  Mix_CloseAudio();
  Mix_Quit();
  if (startedAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  startedAudioSubsystem_ = false;
  open_ = false;
}

// The cache owns the chunks; callers must not free them. A failed load is not cached, so the next
// call for that path tries the file again.
Mix_Chunk* SdlMixerAudioBackend::chunkFor(const std::string& fullPath) {
  if (!open_) return nullptr;
  const auto it = chunks_.find(fullPath);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* chunk = Mix_LoadWAV(fullPath.c_str());
  if (chunk) chunks_.emplace(fullPath, chunk);
  return chunk;
}

// An id stays in the table after its effect ends, hence the Mix_Playing check, which also holds
// for paused channels. If effect 5 ended on channel 3 and effect 9 started there, the slot holds 9
// and a late stopEffect(5) finds nothing. Rejecting 0 keeps a failed play from matching an unused
// channel.
int SdlMixerAudioBackend::channelOf(int id) const {
  if (id <= 0) return -1;
  for (size_t channel = 0; channel < channelIds_.size(); ++channel) {
    if (channelIds_[channel] != id) continue;
    const int index = static_cast<int>(channel);
    return Mix_Playing(index) ? index : -1;
  }
  return -1;
}

void SdlMixerAudioBackend::preloadEffect(const std::string&, const std::string& fullPath) {
  chunkFor(fullPath);
}

void SdlMixerAudioBackend::unloadEffect(const std::string&, const std::string& fullPath) {
  const auto it = chunks_.find(fullPath);
  if (it == chunks_.end()) return;
  // Mix_FreeChunk halts the channels still playing it.
  Mix_FreeChunk(it->second);
  chunks_.erase(it);
}

int SdlMixerAudioBackend::playEffect(const std::string&, const std::string& fullPath, bool loop,
                                     float volume) {
  Mix_Chunk* chunk = chunkFor(fullPath);
  if (!chunk) return 0;
  // The first -1 picks any free channel. When all are busy the call returns -1 and the effect is
  // skipped with id 0, without cutting off another.
  const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;
  // Set on every play, because a channel keeps the volume of the effect before it.
  Mix_Volume(channel, mixerVolume(effectsVolume_ * volume));
  const int id = nextId_;
  // Wraps to 1, so ids stay positive: 0 means failure and a signed overflow would be undefined.
  nextId_ = nextId_ == INT_MAX ? 1 : nextId_ + 1;
  channelIds_[channel] = id;
  channelVolumes_[channel] = volume;
  return id;
}

void SdlMixerAudioBackend::stopEffect(int id) {
  const int channel = channelOf(id);
  if (channel >= 0) Mix_HaltChannel(channel);
}

void SdlMixerAudioBackend::pauseEffect(int id) {
  const int channel = channelOf(id);
  if (channel >= 0) Mix_Pause(channel);
}

void SdlMixerAudioBackend::resumeEffect(int id) {
  const int channel = channelOf(id);
  if (channel >= 0) Mix_Resume(channel);
}

void SdlMixerAudioBackend::pauseAllEffects() {
  if (open_) Mix_Pause(-1);
}

void SdlMixerAudioBackend::resumeAllEffects() {
  if (open_) Mix_Resume(-1);
}

void SdlMixerAudioBackend::stopAllEffects() {
  if (open_) Mix_HaltChannel(-1);
}

void SdlMixerAudioBackend::setEffectsVolume(float volume) {
  // Each channel is recomputed from its effect's own volume, so repeated changes do not add up: an
  // effect at 0.5 under a master of 0.5 plays at 0.25 and returns to 0.5 when the master goes back
  // to 1. Before open the loop has no channels and the value just waits for playEffect.
  effectsVolume_ = volume;
  for (size_t channel = 0; channel < channelIds_.size(); ++channel)
    Mix_Volume(static_cast<int>(channel), mixerVolume(effectsVolume_ * channelVolumes_[channel]));
}

bool SdlMixerAudioBackend::playMusic(const std::string&, const std::string& fullPath, bool loop) {
  if (!open_) return false;
  // The old track goes before the new one loads, so a failed load leaves no music at all.
  freeMusic();
  music_ = Mix_LoadMUS(fullPath.c_str());
  if (!music_) return false;
  // Mix_PlayMusic plays once for a loop count of 1 and endlessly for -1.
  if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) {
    freeMusic();
    return false;
  }
  return true;
}

void SdlMixerAudioBackend::freeMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
}

void SdlMixerAudioBackend::stopMusic() {
  if (open_) freeMusic();
}

void SdlMixerAudioBackend::pauseMusic() {
  if (music_) Mix_PauseMusic();
}

void SdlMixerAudioBackend::resumeMusic() {
  if (music_) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
  // Mix_PlayingMusic stays true for paused music, so the pause has to be tested separately.
  return music_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioBackend::setMusicVolume(float volume) {
  if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

}  // namespace engine
