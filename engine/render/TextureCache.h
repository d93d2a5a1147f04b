// The loaded images, shared by every sprite that shows them. Files are found through
// FileUtils and decoded with SDL_image (PNG, JPEG, WEBP); each is kept under its canonical
// path until it is removed, so every spelling of one file ("a.png", "./a.png",
// "../x/a.png") shares one texture. Generated textures are kept under a key of the caller's.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Texture2D;

class TextureCache {
 public:
  static TextureCache* getInstance();
  // Frees the cache, or with keepDecodedFiles on only its generated textures.
  static void destroyInstance();
  // For a host that launches the game again and again in one process (selvo-sim
  // --all-stages): while on, the images decoded from files outlive destroyInstance and
  // the next run finds them decoded. Off again, the next destroyInstance frees them.
  void setKeepDecodedFiles(bool keep) { keepDecodedFiles_ = keep; }

  // The cached texture of a file, loaded on first use. Null when the file is missing or
  // cannot be decoded.
  Texture2D* addImage(const std::string& filename);
  // A texture of RGBA pixels kept under key; a key already present returns its texture.
  // Null when the size does not match the pixels.
  Texture2D* addImageFromPixels(const std::string& key, int width, int height,
                                std::vector<uint8_t> rgba);
  // By path (any spelling of a cached file) or pixel key; null when not cached.
  Texture2D* getTextureForKey(const std::string& key) const;
  void removeTextureForKey(const std::string& key);
  // Drops the textures nothing else holds.
  void removeUnusedTextures();
  void removeAllTextures();
  size_t getTextureCount() const { return textures_.size(); }

 private:
  TextureCache() = default;
  ~TextureCache();
  // The canonical path of a file FileUtils finds; empty when there is none.
  std::string keyOfFile(const std::string& filename);

  void removeGeneratedTextures();

  std::unordered_map<std::string, Texture2D*> textures_;
  // Full paths already resolved to their canonical form: sprites ask for the same names
  // again and again, and resolving one costs a walk of its folders.
  std::unordered_map<std::string, std::string> canonical_;
  // Keys of addImageFromPixels; what a kept cache lets go at the end of a run.
  std::unordered_set<std::string> generatedKeys_;
  bool keepDecodedFiles_ = false;
};

}  // namespace engine
