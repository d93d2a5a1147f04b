#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/SdlMixerAudioBackend.h"
#include "tests/support/TestImages.h"

namespace {

// What the backend's open writes to standard error, caught at the file descriptor, where
// ALSA writes too.
std::string stderrOf(engine::SdlMixerAudioBackend& backend, const std::string& file, bool& opened) {
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  FILE* sink = std::fopen(file.c_str(), "w");
  if (saved < 0 || !sink) return "";
  dup2(fileno(sink), STDERR_FILENO);
  opened = backend.open();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::fclose(sink);
  std::ifstream in(file);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Without a sound card, the ALSA driver's open fails; the player reads one line saying so,
// not ALSA's configuration errors.
TEST(SilentStartTest, NoSoundDeviceIsOneQuietLine) {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "audio already opened by this process";
  selvo::testing::TempFolder folder;
  const char* before = std::getenv("SDL_AUDIODRIVER");
  const std::string previous = before ? before : "";
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  bool opened = false;
  std::string text;
  {
    engine::SdlMixerAudioBackend backend;
    text = stderrOf(backend, folder.file("stderr.txt"), opened);
  }
  if (before)
    setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  if (opened) GTEST_SKIP() << "this machine has a sound device";

  EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
  EXPECT_NE(text.find("runs silent"), std::string::npos) << text;
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, 1u) << text;
}

}  // namespace
