// A bitmap font read from a text .fnt file: per-character rectangles on atlas pages,
// line metrics and kerning pairs. The font retains its page textures; a page whose
// image is missing stays null and its characters take space but draw nothing.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class BitmapFont : public Ref {
 public:
  // Offsets and advance in points; rect in atlas pixels, origin top left.
  struct Glyph {
    Rect rect;
    float xOffset = 0;
    float yOffset = 0;
    float xAdvance = 0;
    int page = 0;
  };

  // Never null. A missing or unreadable file gives a font without characters.
  static BitmapFont* createWithFile(const std::string& fullPath);
  // Page images are looked up relative to folder (with or without a trailing "/").
  static BitmapFont* createWithDescription(const std::string& description,
                                           const std::string& folder);
  ~BitmapFont() override;

  float getLineHeight() const { return lineHeight_; }
  float getBase() const { return base_; }
  // Null for a character the font does not have.
  const Glyph* findGlyph(uint32_t codePoint) const;
  float getKerning(uint32_t first, uint32_t second) const;
  // Null for a page that was not declared or whose image could not be loaded.
  Texture2D* getPage(int id) const;
  size_t getGlyphCount() const { return glyphs_.size(); }

 private:
  BitmapFont() = default;
  void parse(const std::string& description, const std::string& folder);
  void loadPage(int id, const std::string& path);

  float lineHeight_ = 0;
  float base_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, float> kernings_;
  std::map<int, Texture2D*> pages_;
};

}  // namespace engine
