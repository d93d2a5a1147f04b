// The texts shown in popups and toasts, looked up by id in the one table of the
// device language. Loaded once; there is no fallback to another language.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Value.h"

namespace selvo {

class StringTable {
 public:
  // The string file for a device language ("ko_KR" gives "raw/string_k.xml").
  static const char* fileForLanguage(const std::string& language);

  // Reads the file of the language on the first call; later calls keep the first table.
  bool load(const std::string& language);
  // A copy of the text of id; empty when absent.
  std::string get(const char* id) const;
  bool isLoaded() const { return m_table != nullptr; }

 private:
  std::unique_ptr<engine::ValueMap> m_table;
};

}  // namespace selvo
