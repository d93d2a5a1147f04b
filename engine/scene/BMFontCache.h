// Bitmap fonts parsed once per file and shared by every label that shows them.
#pragma once

#include <string>
#include <unordered_map>

namespace engine {

class BitmapFont;

class BMFontCache {
 public:
  static BMFontCache* getInstance();
  static void destroyInstance();

  // The font of a .fnt file found through the search paths; null when no such file
  // exists. A file that exists but cannot be parsed gives a font without characters.
  BitmapFont* getFont(const std::string& fntFile);
  // Forgets a font so the next request reads the file again; labels keep their copy.
  void removeFont(const std::string& fntFile);
  void removeAllFonts();

 private:
  BMFontCache() = default;
  ~BMFontCache();

  // Keyed by full path; each font is retained.
  std::unordered_map<std::string, BitmapFont*> fonts_;
};

}  // namespace engine
