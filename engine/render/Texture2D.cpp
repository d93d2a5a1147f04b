/*
 * Keeps an image's pixels together with the link to at most one backend's upload of them. Swapping
 * the pixels raises a revision number that tells an upload it is stale, and destruction hands the
 * upload back to its backend.
 */
#include "engine/render/Texture2D.h"

#include "engine/render/RenderBackend.h"

namespace engine {

Texture2D* Texture2D::createWithPixels(int width, int height, std::vector<uint8_t> rgba) {
  if (width <= 0 || height <= 0) return nullptr;
  if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) return nullptr;
  auto* texture = new Texture2D();
  texture->width_ = width;
  texture->height_ = height;
  texture->pixels_ = std::move(rgba);
  texture->autorelease();
  return texture;
}

Texture2D::~Texture2D() {
  if (backend_ && handle_) backend_->releaseTexture(handle_);
}

void Texture2D::updatePixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != pixels_.size()) return;
  pixels_ = std::move(rgba);
  ++revision_;
}

void Texture2D::setBackendHandle(RenderBackend* backend, void* handle) {
  // One upload at a time: a second backend takes over from the first.
  if (backend_ && handle_ && (backend_ != backend || handle_ != handle)) {
    // The link is cleared before the release, so during releaseTexture this texture no longer
    // names the old handle.
    RenderBackend* previous = backend_;
    void* previousHandle = handle_;
    forgetBackendHandle();
    previous->releaseTexture(previousHandle);
  }
  backend_ = backend;
  handle_ = handle;
}

}  // namespace engine
