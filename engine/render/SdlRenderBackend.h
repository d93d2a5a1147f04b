// The render backend on SDL2's renderer: on a window for the desktop game, or SDL's
// software renderer on an RGBA surface for headless frames and screenshots (no display,
// no GPU, no SDL_Init needed). Textures are uploaded on first draw and again when their
// pixels change; the backend owns those uploads and frees them with itself or with
// the texture, whichever goes first.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/WindowRenderer.h"

struct SDL_FRect;
struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class SdlRenderBackend : public RenderBackend {
 public:
  // A renderer on the window of the given choice (see WindowRenderer.h). Null on failure.
  static std::unique_ptr<SdlRenderBackend> createForWindow(
      SDL_Window* window, WindowRenderer choice = WindowRenderer::AUTOMATIC);
  // Draws through a renderer that the caller keeps; it must outlive the backend.
  static std::unique_ptr<SdlRenderBackend> createForRenderer(SDL_Renderer* renderer);
  // Headless: a software renderer on a width x height RGBA surface. Null on failure.
  static std::unique_ptr<SdlRenderBackend> createSoftware(int width = 480, int height = 800);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  SDL_Renderer* sdlRenderer() const { return renderer_; }

  Size getViewSize() const override;
  void beginFrame(const Color4B& clear) override;
  void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, BlendFunc blend) override;
  // Rectangles that are only rotated, scaled or mirrored take SDL's copy path.
  void drawQuad(Texture2D* texture, const Vertex corners[4], BlendFunc blend) override;
  void pushClip(const Rect& pixels) override;
  void popClip() override;
  // Presents on a window; headless frames stay on the surface.
  void endFrame() override;
  // On a window, read before endFrame: a presented frame may be gone.
  bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  void releaseTexture(void* handle) override;

 private:
  struct Upload {
    Texture2D* texture = nullptr;
    // Null when SDL refused the texture; it is then not tried again.
    SDL_Texture* sdl = nullptr;
    // The texture again in the target's own format, for plain copies of its opaque pixels;
    // made on first use.
    SDL_Texture* copy = nullptr;
    bool copyRefused = false;
    unsigned revision = 0;
    // Every pixel's alpha is full: drawn untinted and unturned it can simply be copied.
    bool opaque = false;
    // The largest rectangle of the texture whose pixels' alpha is full, in its pixels.
    int coreX = 0, coreY = 0, coreW = 0, coreH = 0;
  };

  SdlRenderBackend(SDL_Renderer* renderer, bool ownsRenderer, SDL_Surface* surface);
  SDL_Texture* textureFor(Texture2D* texture);
  Upload* upload(Texture2D* texture);
  // Sends the texture's pixels to its upload, in the format the renderer blits fastest.
  void fill(Upload& up);
  void send(const Upload& up, SDL_Texture* sdl, uint32_t format);
  // The upload to copy opaque pixels from, untinted and unblended.
  SDL_Texture* copyTextureFor(Upload& up);
  // The frame's clear, put off until something draws: a first copy of an opaque picture over
  // the whole target makes it needless.
  void clearIfPending();
  bool coversTarget(const SDL_FRect& dst) const;
  bool copyRectangle(Texture2D* texture, const Vertex corners[4], BlendFunc blend);
  // An untinted, unscaled copy of a translucent texture with a large opaque core: the core
  // as a plain copy from the target's format, only the rest blended. The same pixels, at a
  // fraction of the blending. False when that does not pay.
  bool copyAroundCore(Upload& up, const SDL_Rect& src, const SDL_FRect& dst);
  void renderGeometry(Texture2D* texture, const Vertex* vertices, int vertexCount,
                      const int* indices, int indexCount, BlendFunc blend);
  bool fillRectangle(const Vertex corners[4], BlendFunc blend);
  void applyClip();

  SDL_Renderer* renderer_;
  bool ownsRenderer_;
  // The headless target; null on a window.
  SDL_Surface* surface_;
  // SDL's software renderer (headless, or a window without a GPU) rather than a GPU's.
  bool software_;
  // The uploads' pixel format: SDL's software blitters have their fast paths (and a plain
  // copy for opaque pixels) from ARGB8888 only; GPU renderers take our RGBA as it is.
  uint32_t textureFormat_;
  // The target's own format where copies into it from textureFormat_ are converted pixel by
  // pixel (SDL's software renderer on a window of depth 24 is XRGB8888); otherwise
  // textureFormat_ itself.
  uint32_t copyFormat_;
  Color4B clear_;
  bool clearPending_ = false;
  std::vector<uint8_t> converted_;
  std::unordered_map<const Upload*, std::unique_ptr<Upload>> uploads_;
  std::vector<Rect> clips_;
  // True while the clip stack leaves nothing to draw on.
  bool clippedAway_ = false;
};

}  // namespace engine
