// The sound effects named by key: the table from "raw/SoundEffects.plist", the
// loaded flag of each key, and playing through the engine's effects engine. The
// application manager owns one and gates playing on the sound setting.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Value.h"

namespace selvo {

class SoundBank {
 public:
  static constexpr const char* kTableFile = "raw/SoundEffects.plist";

  // Builds the tables once and preloads every effect (the engine may defer the decoding
  // to after the first frame; the keys count as loaded at once); a second call changes
  // nothing.
  bool load();
  // Marks every key unloaded and uncaches its file.
  bool unload();
  // Plays the effect of key once when it is loaded and soundOn; the audio id, else 0.
  int play(const char* key, bool soundOn) const;

  bool isLoaded(const std::string& key) const;
  size_t size() const { return m_names ? m_names->size() : 0; }

  // "mfx/" followed by the table's file name.
  static std::string effectPath(const std::string& fileName);

 private:
  std::unique_ptr<engine::ValueMap> m_names;
  std::unique_ptr<std::map<std::string, bool>> m_loaded;
};

}  // namespace selvo
