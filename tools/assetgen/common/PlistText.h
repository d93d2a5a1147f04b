// The text of an XML property list with one flat dictionary, as the game's particle and
// sound tables are written. Entries are kept sorted by key so the bytes never vary.
#pragma once

#include <map>
#include <string>

namespace assetgen {

class PlistText {
 public:
  void setReal(const std::string& key, double value);
  void setInteger(const std::string& key, long value);
  void setString(const std::string& key, const std::string& value);

  // The whole document, ending with a newline.
  std::string document() const;

 private:
  // Key to the value's element, already formatted.
  std::map<std::string, std::string> m_entries;
};

}  // namespace assetgen
