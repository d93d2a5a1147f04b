// The audio engine over a fresh resource folder and its silent backend, whose log tells
// what the engine asked of it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/SilentAudioBackend.h"
#include "tests/support/TemporaryDirectory.h"

class SilentAudioFixture : public ::testing::Test {
 protected:
  using Log = std::vector<std::string>;

  // Fresh engines reading resources from dir.
  void startEngines() {
    engine::AudioEngine::destroyInstance();
    engine::FileUtils::destroyInstance();
    engine::FileUtils::getInstance()->setResourceRoot(dir.path());
  }
  void TearDown() override {
    engine::AudioEngine::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  engine::SilentAudioBackend* silent() const {
    return dynamic_cast<engine::SilentAudioBackend*>(audio->getBackend());
  }
  // The log since the last call.
  Log takeLog() const {
    Log log = silent()->getLog();
    silent()->clearLog();
    return log;
  }

  TemporaryDirectory dir;
  engine::AudioEngine* audio = nullptr;
};
