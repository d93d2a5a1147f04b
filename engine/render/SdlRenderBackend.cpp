#include "engine/render/SdlRenderBackend.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

// SDL_RenderGeometryRaw reads our vertices in place.
static_assert(sizeof(Color4B) == sizeof(SDL_Color), "vertex colours are read as SDL_Color");
static_assert(offsetof(Vertex, position) == 0 && offsetof(Vertex, color) == sizeof(Vec2),
              "vertex layout");

constexpr Uint32 kHeadlessSurfaceFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr float kRadiansToDegrees = 57.2957795131f;
// How far a quad may be off a true rectangle, in pixels and in cosine, for the copy path.
constexpr float kCornerTolerance = 0.01f;
constexpr float kSkewTolerance = 1e-3f;
constexpr float kAngleTolerance = 1e-4f;
// SDL turns a rotated copy through a temporary image of the whole quad; larger quads are
// cheaper as triangles, which are only filled where they are visible. Not for quarter
// turns: SDL's software renderer takes those triangles for an unturned rectangle.
constexpr float kMaxTurnedCopyArea = 512 * 512;

SDL_BlendMode toSdl(BlendFunc blend) {
  return blend == BlendFunc::ADDITIVE ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

float dot(const Vec2& a, const Vec2& b) { return a.x * b.x + a.y * b.y; }
float cross(const Vec2& a, const Vec2& b) { return a.x * b.y - a.y * b.x; }

// Far beyond any surface, yet safe to round to int; NaN lands at the low end.
constexpr float kPixelLimit = 1 << 24;

int roundToInt(float v) {
  if (!(v > -kPixelLimit)) v = -kPixelLimit;
  if (v > kPixelLimit) v = kPixelLimit;
  return static_cast<int>(std::lround(v));
}

bool sameColour(const Vertex corners[4]) {
  return corners[1].color == corners[0].color && corners[2].color == corners[0].color &&
         corners[3].color == corners[0].color;
}

// True when the corners (top-left, bottom-left, top-right, bottom-right) form a rectangle.
bool isRectangle(const Vertex corners[4], Vec2& right, Vec2& down) {
  right = corners[2].position - corners[0].position;
  down = corners[1].position - corners[0].position;
  const Vec2 farCorner = corners[0].position + right + down;
  if (std::fabs(farCorner.x - corners[3].position.x) > kCornerTolerance ||
      std::fabs(farCorner.y - corners[3].position.y) > kCornerTolerance)
    return false;
  const float d = dot(right, down);
  return d * d <= kSkewTolerance * kSkewTolerance * dot(right, right) * dot(down, down);
}

// The texture coordinates run along the quad's edges (what drawTexture produces).
bool hasAxisAlignedTexCoords(const Vertex corners[4]) {
  return corners[0].texCoord.y == corners[2].texCoord.y &&
         corners[1].texCoord.y == corners[3].texCoord.y &&
         corners[0].texCoord.x == corners[1].texCoord.x &&
         corners[2].texCoord.x == corners[3].texCoord.x;
}

}  // namespace

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createForWindow(SDL_Window* window,
                                                                    WindowRenderer choice) {
  SDL_Renderer* renderer = createWindowRenderer(window, choice);
  if (!renderer) return nullptr;
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, true, nullptr));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createForRenderer(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, false, nullptr));
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::createSoftware(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  // SDL's blitters have fast paths into ARGB8888 only; readPixels hands out RGBA anyway.
  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kHeadlessSurfaceFormat);
  if (!surface) return nullptr;
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  if (!renderer) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return std::unique_ptr<SdlRenderBackend>(new SdlRenderBackend(renderer, true, surface));
}

namespace {

// Two triangles of a quad whose corners are laid out as drawQuad's.
constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};

// Textured quads, four vertices each, in drawQuad's corner order (a particle system's).
bool isQuadList(const Texture2D* texture, int vertexCount, const int* indices, int indexCount) {
  if (!texture || !indices || indexCount <= 0 || indexCount % 6 != 0) return false;
  if (vertexCount != indexCount / 6 * 4) return false;
  for (int i = 0; i < indexCount; ++i)
    if (indices[i] != i / 6 * 4 + kQuadIndices[i % 6]) return false;
  return true;
}

bool isSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

bool allOpaque(const std::vector<uint8_t>& rgba) {
  for (size_t i = 3; i < rgba.size(); i += 4)
    if (rgba[i] != 255) return false;
  return !rgba.empty();
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, bool ownsRenderer, SDL_Surface* surface)
    : renderer_(renderer),
      ownsRenderer_(ownsRenderer),
      surface_(surface),
      software_(isSoftware(renderer)),
      textureFormat_(software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32) {}

SdlRenderBackend::~SdlRenderBackend() {
  for (auto& entry : uploads_) {
    entry.second->texture->forgetBackendHandle();
    if (entry.second->sdl) SDL_DestroyTexture(entry.second->sdl);
  }
  uploads_.clear();
  if (ownsRenderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
}

Size SdlRenderBackend::getViewSize() const {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return {};
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlRenderBackend::beginFrame(const Color4B& clear) {
  clips_.clear();
  applyClip();
  SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::endFrame() {
  if (surface_) {
    SDL_RenderFlush(renderer_);
  } else {
    SDL_RenderPresent(renderer_);
  }
}

SdlRenderBackend::Upload* SdlRenderBackend::upload(Texture2D* texture) {
  auto owned = std::make_unique<Upload>();
  Upload* up = owned.get();
  up->texture = texture;
  up->revision = texture->getRevision();
  up->sdl = SDL_CreateTexture(renderer_, textureFormat_, SDL_TEXTUREACCESS_STATIC,
                              texture->getPixelsWide(), texture->getPixelsHigh());
  if (up->sdl) {
    fill(*up);
    // Scaled art looks smoother filtered on a GPU; SDL's software renderer filters at
    // several times the cost, so there (and in headless frames) it stays exact and fast.
    if (!software_) SDL_SetTextureScaleMode(up->sdl, SDL_ScaleModeLinear);
  }
  uploads_.emplace(up, std::move(owned));
  texture->setBackendHandle(this, up);
  return up;
}

SDL_Texture* SdlRenderBackend::textureFor(Texture2D* texture) {
  auto* up = static_cast<Upload*>(texture->getBackendHandle(this));
  if (!up) return upload(texture)->sdl;
  if (up->revision != texture->getRevision() && up->sdl) {
    fill(*up);
    up->revision = texture->getRevision();
  }
  return up->sdl;
}

void SdlRenderBackend::fill(Upload& up) {
  const std::vector<uint8_t>& rgba = up.texture->getPixels();
  const int w = up.texture->getPixelsWide();
  const int h = up.texture->getPixelsHigh();
  up.opaque = allOpaque(rgba);
  if (textureFormat_ == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(up.sdl, nullptr, rgba.data(), w * 4);
    return;
  }
  converted_.resize(rgba.size());
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, textureFormat_,
                        converted_.data(), w * 4) == 0)
    SDL_UpdateTexture(up.sdl, nullptr, converted_.data(), w * 4);
}

void SdlRenderBackend::releaseTexture(void* handle) {
  auto it = uploads_.find(static_cast<const Upload*>(handle));
  if (it == uploads_.end()) return;
  if (it->second->sdl) SDL_DestroyTexture(it->second->sdl);
  uploads_.erase(it);
}

void SdlRenderBackend::drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount, BlendFunc blend) {
  if (clippedAway_ || !vertices || vertexCount < 3) return;
  if (software_ && isQuadList(texture, vertexCount, indices, indexCount)) {
    // SDL's software renderer fills triangles pixel by pixel at several times the cost
    // of its blits: each quad of the list (particles) takes the copy path.
    for (int first = 0; first < vertexCount; first += 4)
      if (!copyRectangle(texture, vertices + first, blend))
        renderGeometry(texture, vertices + first, 4, kQuadIndices, 6, blend);
    return;
  }
  renderGeometry(texture, vertices, vertexCount, indices, indexCount, blend);
}

void SdlRenderBackend::renderGeometry(Texture2D* texture, const Vertex* vertices, int vertexCount,
                                      const int* indices, int indexCount, BlendFunc blend) {
  SDL_Texture* sdl = nullptr;
  if (texture) {
    sdl = textureFor(texture);
    if (!sdl) return;
    // Vertex colours carry the tint here; the copy path may have left a modulation set.
    SDL_SetTextureColorMod(sdl, 255, 255, 255);
    SDL_SetTextureAlphaMod(sdl, 255);
    SDL_SetTextureBlendMode(sdl, toSdl(blend));
  } else {
    SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
  }
  constexpr int stride = static_cast<int>(sizeof(Vertex));
  SDL_RenderGeometryRaw(renderer_, sdl, &vertices[0].position.x, stride,
                        reinterpret_cast<const SDL_Color*>(&vertices[0].color), stride,
                        &vertices[0].texCoord.x, stride, vertexCount, indices,
                        indices ? indexCount : 0, static_cast<int>(sizeof(int)));
}

void SdlRenderBackend::drawQuad(Texture2D* texture, const Vertex corners[4], BlendFunc blend) {
  if (clippedAway_ || !corners) return;
  const bool done =
      texture ? copyRectangle(texture, corners, blend) : fillRectangle(corners, blend);
  if (!done) RenderBackend::drawQuad(texture, corners, blend);
}

bool SdlRenderBackend::fillRectangle(const Vertex corners[4], BlendFunc blend) {
  Vec2 right, down;
  if (!sameColour(corners) || !isRectangle(corners, right, down)) return false;
  if (std::fabs(right.y) > kCornerTolerance || std::fabs(down.x) > kCornerTolerance) return false;
  // Rounded edges keep neighbouring rectangles seamless.
  const Vec2& a = corners[0].position;
  const Vec2& b = corners[3].position;
  const int x0 = roundToInt(std::min(a.x, b.x));
  const int x1 = roundToInt(std::max(a.x, b.x));
  const int y0 = roundToInt(std::min(a.y, b.y));
  const int y1 = roundToInt(std::max(a.y, b.y));
  if (x1 <= x0 || y1 <= y0) return true;
  const Color4B& c = corners[0].color;
  SDL_SetRenderDrawBlendMode(renderer_, toSdl(blend));
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_Rect rect{x0, y0, x1 - x0, y1 - y0};
  SDL_RenderFillRect(renderer_, &rect);
  return true;
}

bool SdlRenderBackend::copyRectangle(Texture2D* texture, const Vertex corners[4], BlendFunc blend) {
  Vec2 right, down;
  if (!sameColour(corners) || !hasAxisAlignedTexCoords(corners) ||
      !isRectangle(corners, right, down))
    return false;
  const float width = right.length();
  const float height = down.length();
  if (width <= 0 || height <= 0) return true;

  // SDL's rectangle has its top edge along `right`; a mirrored quad puts the quad's
  // bottom edge there and the image is flipped vertically to match.
  const bool mirrored = cross(right, down) < 0;
  const Vertex& topLeft = mirrored ? corners[1] : corners[0];
  const Vertex& topRight = mirrored ? corners[3] : corners[2];
  const Vertex& bottomLeft = mirrored ? corners[0] : corners[1];
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  const float uA = topLeft.texCoord.x, uB = topRight.texCoord.x;
  const float vA = topLeft.texCoord.y, vB = bottomLeft.texCoord.y;
  const int sx0 = roundToInt(std::min(uA, uB) * texW);
  const int sx1 = roundToInt(std::max(uA, uB) * texW);
  const int sy0 = roundToInt(std::min(vA, vB) * texH);
  const int sy1 = roundToInt(std::max(vA, vB) * texH);
  if (sx1 <= sx0 || sy1 <= sy0) return true;

  SDL_Texture* sdl = textureFor(texture);
  if (!sdl) return true;
  const Color4B& c = corners[0].color;
  SDL_SetTextureColorMod(sdl, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(sdl, c.a);

  const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
  const int flip = (uA > uB ? SDL_FLIP_HORIZONTAL : 0) | (vA > vB ? SDL_FLIP_VERTICAL : 0);
  const Vec2 centre = (corners[0].position + corners[3].position) * 0.5f;
  float angle = std::atan2(right.y, right.x) * kRadiansToDegrees;
  const bool turned = std::fabs(angle) >= kAngleTolerance;
  const bool quarterTurn =
      std::fabs(right.x) <= kCornerTolerance || std::fabs(right.y) <= kCornerTolerance;
  if (!quarterTurn && width * height > kMaxTurnedCopyArea) return false;
  SDL_FRect dst{centre.x - width / 2, centre.y - height / 2, width, height};
  if (!turned) {
    // Unrotated pieces (nine-slices, tiles) get whole-pixel edges so they meet without seams.
    angle = 0;
    const int x0 = roundToInt(dst.x);
    const int y0 = roundToInt(dst.y);
    dst = {static_cast<float>(x0), static_cast<float>(y0),
           static_cast<float>(roundToInt(dst.x + dst.w) - x0),
           static_cast<float>(roundToInt(dst.y + dst.h) - y0)};
    if (dst.w <= 0 || dst.h <= 0) return true;
  }
  if (angle == 0 && flip == 0) {
    // Opaque over anything is a copy; a turned copy would bring its transparent corners.
    const auto* up = static_cast<const Upload*>(texture->getBackendHandle(this));
    const bool copy = blend == BlendFunc::ALPHA && c.a == 255 && up && up->opaque;
    SDL_SetTextureBlendMode(sdl, copy ? SDL_BLENDMODE_NONE : toSdl(blend));
    SDL_RenderCopyF(renderer_, sdl, &src, &dst);
  } else {
    SDL_SetTextureBlendMode(sdl, toSdl(blend));
    SDL_RenderCopyExF(renderer_, sdl, &src, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  return true;
}

void SdlRenderBackend::pushClip(const Rect& pixels) {
  int x0 = roundToInt(pixels.getMinX());
  int y0 = roundToInt(pixels.getMinY());
  int x1 = roundToInt(pixels.getMaxX());
  int y1 = roundToInt(pixels.getMaxY());
  if (!clips_.empty()) {
    const Rect& outer = clips_.back();
    x0 = std::max(x0, static_cast<int>(outer.getMinX()));
    y0 = std::max(y0, static_cast<int>(outer.getMinY()));
    x1 = std::min(x1, static_cast<int>(outer.getMaxX()));
    y1 = std::min(y1, static_cast<int>(outer.getMaxY()));
  }
  clips_.emplace_back(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                      static_cast<float>(y1 - y0));
  applyClip();
}

void SdlRenderBackend::popClip() {
  if (clips_.empty()) return;
  clips_.pop_back();
  applyClip();
}

void SdlRenderBackend::applyClip() {
  if (clips_.empty()) {
    clippedAway_ = false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    return;
  }
  const Rect& top = clips_.back();
  clippedAway_ = top.size.width <= 0 || top.size.height <= 0;
  if (clippedAway_) return;
  const SDL_Rect rect{static_cast<int>(top.origin.x), static_cast<int>(top.origin.y),
                      static_cast<int>(top.size.width), static_cast<int>(top.size.height)};
  SDL_RenderSetClipRect(renderer_, &rect);
}

bool SdlRenderBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  rgba.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0)
    return false;
  width = w;
  height = h;
  return true;
}

}  // namespace engine
