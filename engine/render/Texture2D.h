// An image in memory (RGBA, 8 bits a channel, straight alpha, rows from the top).
// A render backend uploads it on first use and keeps its own handle on the texture.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class RenderBackend;

class Texture2D : public Ref {
 public:
  // Autoreleased; null when the size is not positive or the pixel count does not match.
  static Texture2D* createWithPixels(int width, int height, std::vector<uint8_t> rgba);
  ~Texture2D() override;

  int getPixelsWide() const { return width_; }
  int getPixelsHigh() const { return height_; }
  Size getContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  const std::vector<uint8_t>& getPixels() const { return pixels_; }
  // Replaces the pixels (same size); the backend re-uploads on next use.
  void updatePixels(std::vector<uint8_t> rgba);
  unsigned getRevision() const { return revision_; }

  // The backend's upload of this texture; null for another backend or before upload.
  void* getBackendHandle(const RenderBackend* backend) const {
    return backend == backend_ ? handle_ : nullptr;
  }
  void setBackendHandle(RenderBackend* backend, void* handle);
  // Called by a backend that goes away before its textures.
  void forgetBackendHandle() {
    backend_ = nullptr;
    handle_ = nullptr;
  }

 private:
  Texture2D() = default;

  int width_ = 0;
  int height_ = 0;
  unsigned revision_ = 0;
  std::vector<uint8_t> pixels_;
  RenderBackend* backend_ = nullptr;
  void* handle_ = nullptr;
};

}  // namespace engine
