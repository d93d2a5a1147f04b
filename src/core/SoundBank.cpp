/*
 * Keeps two maps under the same keys, one from key to file name and one from key to loaded flag,
 * both filled by load(). Playing needs a key that is in both with its flag up, so load() has to
 * run first; before that play() returns 0. unload() lowers the flags but keeps both maps.
 */
#include "core/SoundBank.h"

#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"

namespace selvo {

std::string SoundBank::effectPath(const std::string& fileName) { return "mfx/" + fileName; }

bool SoundBank::load() {
  if (!m_names) {
    m_names = std::make_unique<engine::ValueMap>();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(kTableFile);
    // A table that is not found leaves the map made but empty, so later calls do not search again
    // and no effect plays.
    if (!path.empty()) {
      for (const auto& [key, value] : files->getValueMapFromFile(path))
        m_names->emplace(key, value);
    }
  }
  if (!m_loaded) {
    m_loaded = std::make_unique<std::map<std::string, bool>>();
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    for (const auto& [key, value] : *m_names) {
      audio->preloadEffect(effectPath(value.asString()));
      (*m_loaded)[key] = true;
    }
  }
  return true;
}

bool SoundBank::unload() {
  if (!m_names) return true;
  engine::AudioEngine* audio = engine::AudioEngine::getInstance();
  for (const auto& [key, value] : *m_names) {
    if (m_loaded) (*m_loaded)[key] = false;
    audio->unloadEffect(effectPath(value.asString()));
  }
  return true;
}

bool SoundBank::isLoaded(const std::string& key) const {
  if (!m_loaded) return false;
  const auto it = m_loaded->find(key);
  return it != m_loaded->end() && it->second;
}

int SoundBank::play(const char* key, bool soundOn) const {
  if (!key || !isLoaded(key) || !m_names) return 0;
  const auto name = m_names->find(key);
  if (name == m_names->end()) return 0;
  if (!soundOn) return 0;
  return engine::AudioEngine::getInstance()->playEffect(effectPath(name->second.asString()), false,
                                                        1.0f);
}

}  // namespace selvo
