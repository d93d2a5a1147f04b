/*
 * Reads the text form of a .fnt description into tables of glyphs, kernings and page textures.
 * Each line is split into a tag and its key=value pairs, and parse then acts on the tag; lines
 * with other tags, or with unusable numbers, are passed over without failing the font. Page images
 * come from the shared TextureCache, and the font keeps its own reference on each until it is
 * destroyed. After parsing, the lookups are plain table reads.
 */
#include "engine/scene/BitmapFont.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

constexpr long kMaxCodePoint = 0x10FFFF;

// One line of a .fnt file: its tag and its key=value pairs (quotes removed).
struct FntLine {
  std::string tag;
  std::unordered_map<std::string, std::string> values;
};

// Splits by hand because a quoted value may hold spaces: page id=0 file="my font.png" gives the
// tag "page" and the values id -> 0 and file -> my font.png. If a key is repeated on one line, the
// last value wins.
FntLine splitLine(const std::string& line) {
  FntLine out;
  size_t i = 0;
  const size_t n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
  };
  skipSpace();
  while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') out.tag += line[i++];
  while (true) {
    skipSpace();
    if (i >= n) break;
    std::string key;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
    // A word without '=' is dropped. The key loop has consumed at least one character by then, so
    // the outer loop moves on.
    if (i >= n || line[i] != '=') continue;
    ++i;
    std::string value;
    if (i < n && line[i] == '"') {
      ++i;
      while (i < n && line[i] != '"') value += line[i++];
      // Steps over the closing quote. Without one, the value has run to the end of the line.
      if (i < n) ++i;
    } else {
      while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
    }
    out.values[key] = value;
  }
  return out;
}

// False when the value is absent or not a whole decimal number in range.
bool readLong(const FntLine& line, const char* key, long& out) {
  auto it = line.values.find(key);
  if (it == line.values.end() || it->second.empty()) return false;
  // strtol sets errno on overflow but does not clear it on success, so an older error would
  // otherwise make a good number fail.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(it->second.c_str(), &end, 10);
  // The check on *end refuses trailing characters: "12px" and "12.5" both fail instead of reading
  // as 12. On failure out keeps its old value.
  if (errno != 0 || end == it->second.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// An absent value reads as fallback; a malformed one makes the whole read fail.
bool readOptional(const FntLine& line, const char* key, long fallback, long& out) {
  if (line.values.find(key) == line.values.end()) {
    out = fallback;
    return true;
  }
  return readLong(line, key, out);
}

std::string joinPath(const std::string& folder, const std::string& file) {
  // An absolute file name ignores the folder.
  if (file.empty() || file[0] == '/' || folder.empty()) return file;
  return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// Packs the ordered pair into one key, the first character in the upper 32 bits. For 'A' (0x41)
// then 'V' (0x56) that is 0x4100000056, distinct from 'V' then 'A'.
uint64_t kerningKey(uint32_t first, uint32_t second) {
  return (static_cast<uint64_t>(first) << 32) | second;
}

}  // namespace

BitmapFont* BitmapFont::createWithFile(const std::string& fullPath) {
  const std::string text = FileUtils::getInstance()->getStringFromFile(fullPath);
  const size_t slash = fullPath.find_last_of('/');
  // The slash stays on the folder: "fonts/a.fnt" gives "fonts/", and page files are then looked up
  // beside the description.
  const std::string folder = slash == std::string::npos ? "" : fullPath.substr(0, slash + 1);
  return createWithDescription(text, folder);
}

BitmapFont* BitmapFont::createWithDescription(const std::string& description,
                                              const std::string& folder) {
  auto* font = new BitmapFont();
  font->parse(description, folder);
  font->autorelease();
  return font;
}

BitmapFont::~BitmapFont() {
  for (auto& page : pages_)
    if (page.second) page.second->release();
}

void BitmapFont::parse(const std::string& description, const std::string& folder) {
  std::istringstream lines(description);
  std::string raw;
  while (std::getline(lines, raw)) {
    const FntLine line = splitLine(raw);
    long v = 0;
    if (line.tag == "common") {
      // A line height of zero or less is ignored and the earlier value stays, while base is taken
      // with any sign.
      if (readLong(line, "lineHeight", v) && v > 0) lineHeight_ = static_cast<float>(v);
      if (readLong(line, "base", v)) base_ = static_cast<float>(v);
    } else if (line.tag == "page") {
      auto file = line.values.find("file");
      if (readLong(line, "id", v) && file != line.values.end() && !file->second.empty())
        loadPage(static_cast<int>(v), joinPath(folder, file->second));
    } else if (line.tag == "char") {
      long id = 0, x = 0, y = 0, w = 0, h = 0, xo = 0, yo = 0, adv = 0, page = 0;
      if (!readLong(line, "id", id) || id < 0 || id > kMaxCodePoint) continue;
      // Missing fields read as 0, but a malformed one drops the whole character, so no glyph is
      // stored half read.
      if (!readOptional(line, "x", 0, x) || !readOptional(line, "y", 0, y) ||
          !readOptional(line, "width", 0, w) || !readOptional(line, "height", 0, h) ||
          !readOptional(line, "xoffset", 0, xo) || !readOptional(line, "yoffset", 0, yo) ||
          !readOptional(line, "xadvance", 0, adv) || !readOptional(line, "page", 0, page))
        continue;
      // Only the rectangle must not be negative; the offsets and the advance may be.
      if (x < 0 || y < 0 || w < 0 || h < 0) continue;
      Glyph g;
      g.rect = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                    static_cast<float>(h));
      g.xOffset = static_cast<float>(xo);
      g.yOffset = static_cast<float>(yo);
      g.xAdvance = static_cast<float>(adv);
      g.page = static_cast<int>(page);
      // A later line with the same id replaces the earlier glyph.
      glyphs_[static_cast<uint32_t>(id)] = g;
    } else if (line.tag == "kerning") {
      long first = 0, second = 0, amount = 0;
      if (readLong(line, "first", first) && readLong(line, "second", second) &&
          readLong(line, "amount", amount) && first >= 0 && second >= 0 && first <= kMaxCodePoint &&
          second <= kMaxCodePoint)
        kernings_[kerningKey(static_cast<uint32_t>(first), static_cast<uint32_t>(second))] =
            static_cast<float>(amount);
    }
  }
}

void BitmapFont::loadPage(int id, const std::string& path) {
  Texture2D* texture = TextureCache::getInstance()->addImage(path);
  if (!texture) return;
  // Retained before the slot's old texture is released, so a repeated page line with the same file
  // cannot drop the texture in between. An image that fails to load has already returned above and
  // leaves the slot as it was.
  texture->retain();
  Texture2D*& slot = pages_[id];
  if (slot) slot->release();
  slot = texture;
}

// The pointer leads into the font's own table, so it must not be used after the font is gone.
const BitmapFont::Glyph* BitmapFont::findGlyph(uint32_t codePoint) const {
  auto it = glyphs_.find(codePoint);
  return it == glyphs_.end() ? nullptr : &it->second;
}

float BitmapFont::getKerning(uint32_t first, uint32_t second) const {
  auto it = kernings_.find(kerningKey(first, second));
  return it == kernings_.end() ? 0 : it->second;
}

// The texture is returned without an extra reference; a caller that outlives the font must retain
// it. Null also covers a page whose image could not be loaded.
Texture2D* BitmapFont::getPage(int id) const {
  auto it = pages_.find(id);
  return it == pages_.end() ? nullptr : it->second;
}

}  // namespace engine
