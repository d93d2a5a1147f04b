/*
 * Keeps one parsed font per full path, so different names that the search paths resolve to the
 * same path share it. The cache holds its own reference on each font, so removing one here leaves
 * it alive for whoever else retained it.
 */
#include "engine/scene/BMFontCache.h"

#include "engine/platform/FileUtils.h"
#include "engine/scene/BitmapFont.h"

namespace engine {

namespace {

BMFontCache* g_instance = nullptr;

}  // namespace

BMFontCache* BMFontCache::getInstance() {
  if (!g_instance) g_instance = new BMFontCache();
  return g_instance;
}

void BMFontCache::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

BMFontCache::~BMFontCache() { removeAllFonts(); }

BitmapFont* BMFontCache::getFont(const std::string& fntFile) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
  if (fullPath.empty()) return nullptr;
  auto it = fonts_.find(fullPath);
  if (it != fonts_.end()) return it->second;
  BitmapFont* font = BitmapFont::createWithFile(fullPath);
  // No null check is needed, since createWithFile returns a font object even when the text yields
  // no glyphs.
  font->retain();
  fonts_[fullPath] = font;
  return font;
}

void BMFontCache::removeFont(const std::string& fntFile) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(fntFile);
  // A name that resolves to nothing finds no entry, because getFont never stores an empty path.
  auto it = fonts_.find(fullPath);
  if (it == fonts_.end()) return;
  it->second->release();
  fonts_.erase(it);
}

void BMFontCache::removeAllFonts() {
  for (auto& entry : fonts_) entry.second->release();
  fonts_.clear();
}

}  // namespace engine
