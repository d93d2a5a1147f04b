/*
 * Maps keys to textures and holds one reference on each from the time it is added until it is
 * removed. A file name goes through FileUtils to a full path and then through realpath to its key,
 * so symbolic links and odd spellings meet in one entry; textures made from pixels are stored
 * under the caller's key as given. The shared instance is created on first request, and again on
 * the next request after destroyInstance has deleted it.
 */
#include "engine/render/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>
#include <limits.h>
#include <stdlib.h>

#include <cstring>

#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"

namespace engine {

namespace {

TextureCache* g_instance = nullptr;

// Decodes an image file into RGBA rows from the top; null on any failure.
Texture2D* loadTexture(const std::string& fullPath) {
  SDL_Surface* loaded = IMG_Load(fullPath.c_str());
  if (!loaded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return nullptr;
  const size_t rowBytes = static_cast<size_t>(rgba->w) * 4;
  std::vector<uint8_t> pixels(rowBytes * static_cast<size_t>(rgba->h));
  if (SDL_LockSurface(rgba) == 0) {
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // Copied row by row because the surface's pitch may be larger than width * 4; the texture
    // wants its rows without padding.
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(pixels.data() + rowBytes * y, src + static_cast<size_t>(rgba->pitch) * y,
                  rowBytes);
    SDL_UnlockSurface(rgba);
  } else {
    // An empty vector fails the size check in createWithPixels, so a failed lock ends as null like
    // the other failures.
    pixels.clear();
  }
  const int width = rgba->w;
  const int height = rgba->h;
  SDL_FreeSurface(rgba);
  return Texture2D::createWithPixels(width, height, std::move(pixels));
}

// The canonical form of a path that names an existing file; empty otherwise.
std::string canonicalOf(const std::string& path) {
  char resolved[PATH_MAX];
  return !path.empty() && realpath(path.c_str(), resolved) ? std::string(resolved) : "";
}

}  // namespace

TextureCache* TextureCache::getInstance() {
  if (!g_instance) g_instance = new TextureCache();
  return g_instance;
}

void TextureCache::destroyInstance() {
  if (g_instance && g_instance->keepDecodedFiles_) {
    // The instance survives with its file textures and its table of resolved paths; just the
    // textures made from pixels go.
    g_instance->removeGeneratedTextures();
    return;
  }
  delete g_instance;
  g_instance = nullptr;
}

void TextureCache::removeGeneratedTextures() {
  for (const std::string& key : generatedKeys_) removeTextureForKey(key);
  generatedKeys_.clear();
}

TextureCache::~TextureCache() { removeAllTextures(); }

std::string TextureCache::keyOfFile(const std::string& filename) {
  const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(filename);
  if (fullPath.empty()) return "";
  // Only successes are stored, so a file that is missing now is looked for again on the next call.
  const auto known = canonical_.find(fullPath);
  if (known != canonical_.end()) return known->second;
  std::string key = canonicalOf(fullPath);
  if (key.empty()) return "";
  return canonical_.emplace(fullPath, std::move(key)).first->second;
}

Texture2D* TextureCache::addImage(const std::string& filename) {
  if (filename.empty()) return nullptr;
  const std::string key = keyOfFile(filename);
  if (key.empty()) return nullptr;
  const auto cached = textures_.find(key);
  if (cached != textures_.end()) return cached->second;
  Texture2D* texture = loadTexture(key);
  if (!texture) return nullptr;
  // createWithPixels returns an autoreleased texture; this reference is the cache's own and is
  // given back when the entry is removed.
  texture->retain();
  textures_.emplace(key, texture);
  return texture;
}

Texture2D* TextureCache::addImageFromPixels(const std::string& key, int width, int height,
                                            std::vector<uint8_t> rgba) {
  // The lookup also tries the key as a path, so a key that names an already cached file returns
  // that file's texture and the new pixels are dropped.
  if (Texture2D* cached = getTextureForKey(key)) return cached;
  Texture2D* texture = Texture2D::createWithPixels(width, height, std::move(rgba));
  if (!texture) return nullptr;
  texture->retain();
  textures_.emplace(key, texture);
  generatedKeys_.insert(key);
  return texture;
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
  auto it = textures_.find(key);
  if (it == textures_.end()) it = textures_.find(canonicalOf(key));
  return it == textures_.end() ? nullptr : it->second;
}

void TextureCache::removeTextureForKey(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) it = textures_.find(canonicalOf(key));
  if (it == textures_.end()) return;
  Texture2D* texture = it->second;
  textures_.erase(it);
  texture->release();
}

void TextureCache::removeUnusedTextures() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the cache's own reference, so nobody else holds the texture.
    if (it->second->getReferenceCount() == 1) {
      it->second->release();
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::removeAllTextures() {
  canonical_.clear();
  // The map is emptied before the first release, so code run by a texture's destructor finds no
  // entry for a texture on its way out.
  std::unordered_map<std::string, Texture2D*> old;
  old.swap(textures_);
  for (auto& entry : old) entry.second->release();
}

}  // namespace engine
