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

// Below this many pixels the extra copies of copyAroundCore cost more than the blending
// they save.
constexpr int kMinCoreArea = 4096;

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

// The largest rectangle of fully opaque pixels: per row, the heights of the opaque columns
// ending there, and the widest rectangle under that histogram.
SDL_Rect opaqueCore(const std::vector<uint8_t>& rgba, int w, int h) {
  SDL_Rect best{0, 0, 0, 0};
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4)
    return best;
  std::vector<int> heights(static_cast<size_t>(w), 0);
  std::vector<int> rising;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool full = rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + x) * 4 + 3] == 255;
      heights[x] = full ? heights[x] + 1 : 0;
    }
    rising.clear();
    for (int x = 0; x <= w; ++x) {
      const int height = x < w ? heights[x] : 0;
      while (!rising.empty() && heights[rising.back()] >= height) {
        const int top = heights[rising.back()];
        rising.pop_back();
        const int left = rising.empty() ? 0 : rising.back() + 1;
        if ((x - left) * top > best.w * best.h) best = {left, y - top + 1, x - left, top};
      }
      rising.push_back(x);
    }
  }
  return best;
}

// The format opaque textures are copied from. SDL's software renderer converts every pixel
// of a copy into a window target of another format (XRGB8888 at depth 24) and copies plainly
// from a texture of the target's own; only formats that keep our colour channels exactly
// qualify, so both ways show the same pixels.
uint32_t copyFormatFor(SDL_Renderer* renderer, bool software, bool headless,
                       uint32_t textureFormat) {
  if (!software || headless) return textureFormat;
  SDL_Window* window = SDL_RenderGetWindow(renderer);
  const SDL_Surface* target = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!target || !target->format) return textureFormat;
  const uint32_t format = target->format->format;
  return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_BGR888 ? format
                                                                              : textureFormat;
}

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer, bool ownsRenderer, SDL_Surface* surface)
    : renderer_(renderer),
      ownsRenderer_(ownsRenderer),
      surface_(surface),
      software_(isSoftware(renderer)),
      textureFormat_(software_ ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGBA32),
      copyFormat_(copyFormatFor(renderer, software_, surface != nullptr, textureFormat_)) {}

SdlRenderBackend::~SdlRenderBackend() {
  for (auto& entry : uploads_) {
    entry.second->texture->forgetBackendHandle();
    if (entry.second->sdl) SDL_DestroyTexture(entry.second->sdl);
    if (entry.second->copy) SDL_DestroyTexture(entry.second->copy);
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
  clear_ = clear;
  clearPending_ = true;
  // SDL's software renderer writes every pixel to clear; a GPU clears for next to nothing.
  if (!software_) clearIfPending();
}

void SdlRenderBackend::clearIfPending() {
  if (!clearPending_) return;
  clearPending_ = false;
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, clear_.a);
  SDL_RenderClear(renderer_);
}

bool SdlRenderBackend::coversTarget(const SDL_FRect& dst) const {
  if (!clips_.empty()) return false;
  int w = 0;
  int h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) return false;
  float sx = 0;
  float sy = 0;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  SDL_Rect viewport{};
  SDL_RenderGetViewport(renderer_, &viewport);
  // A scaled or moved picture leaves bars beside it that only the clear paints.
  if (sx != 1 || sy != 1 || viewport.x != 0 || viewport.y != 0 || viewport.w != w ||
      viewport.h != h)
    return false;
  return dst.x <= 0 && dst.y <= 0 && dst.x + dst.w >= static_cast<float>(w) &&
         dst.y + dst.h >= static_cast<float>(h);
}

void SdlRenderBackend::endFrame() {
  clearIfPending();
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
  up.opaque = allOpaque(up.texture->getPixels());
  const int w = up.texture->getPixelsWide();
  const int h = up.texture->getPixelsHigh();
  const SDL_Rect core =
      up.opaque ? SDL_Rect{0, 0, w, h} : opaqueCore(up.texture->getPixels(), w, h);
  up.coreX = core.x;
  up.coreY = core.y;
  up.coreW = core.w;
  up.coreH = core.h;
  send(up, up.sdl, textureFormat_);
  if (up.copy) send(up, up.copy, copyFormat_);
}

void SdlRenderBackend::send(const Upload& up, SDL_Texture* sdl, uint32_t format) {
  const std::vector<uint8_t>& rgba = up.texture->getPixels();
  const int w = up.texture->getPixelsWide();
  const int h = up.texture->getPixelsHigh();
  if (format == SDL_PIXELFORMAT_RGBA32) {
    SDL_UpdateTexture(sdl, nullptr, rgba.data(), w * 4);
    return;
  }
  converted_.resize(rgba.size());
  if (SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4, format, converted_.data(),
                        w * 4) == 0)
    SDL_UpdateTexture(sdl, nullptr, converted_.data(), w * 4);
}

SDL_Texture* SdlRenderBackend::copyTextureFor(Upload& up) {
  if (copyFormat_ == textureFormat_ || up.copyRefused) return up.sdl;
  if (!up.copy) {
    up.copy = SDL_CreateTexture(renderer_, copyFormat_, SDL_TEXTUREACCESS_STATIC,
                                up.texture->getPixelsWide(), up.texture->getPixelsHigh());
    if (!up.copy) {
      up.copyRefused = true;
      return up.sdl;
    }
    send(up, up.copy, copyFormat_);
  }
  return up.copy;
}

void SdlRenderBackend::releaseTexture(void* handle) {
  auto it = uploads_.find(static_cast<const Upload*>(handle));
  if (it == uploads_.end()) return;
  if (it->second->sdl) SDL_DestroyTexture(it->second->sdl);
  if (it->second->copy) SDL_DestroyTexture(it->second->copy);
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
  clearIfPending();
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
  // The clear sets its own draw colour.
  clearIfPending();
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
    auto* up = static_cast<Upload*>(texture->getBackendHandle(this));
    const bool copy = blend == BlendFunc::ALPHA && c.a == 255 && up && up->opaque;
    const bool untinted = c.r == 255 && c.g == 255 && c.b == 255;
    if (copy && untinted) {
      if (clearPending_ && coversTarget(dst)) clearPending_ = false;
      clearIfPending();
      SDL_Texture* from = copyTextureFor(*up);
      SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
      SDL_RenderCopyF(renderer_, from, &src, &dst);
      return true;
    }
    SDL_SetTextureBlendMode(sdl, copy ? SDL_BLENDMODE_NONE : toSdl(blend));
    clearIfPending();
    const bool unscaled = dst.w == static_cast<float>(src.w) && dst.h == static_cast<float>(src.h);
    if (blend == BlendFunc::ALPHA && c.a == 255 && untinted && unscaled && up &&
        copyAroundCore(*up, src, dst))
      return true;
    SDL_RenderCopyF(renderer_, sdl, &src, &dst);
  } else {
    SDL_SetTextureBlendMode(sdl, toSdl(blend));
    clearIfPending();
    SDL_RenderCopyExF(renderer_, sdl, &src, &dst, angle, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
  }
  return true;
}

bool SdlRenderBackend::copyAroundCore(Upload& up, const SDL_Rect& src, const SDL_FRect& dst) {
  if (copyFormat_ == textureFormat_) return false;
  // Under a render scale SDL rounds each piece on its own, and the seams would show.
  float scaleX = 1;
  float scaleY = 1;
  SDL_RenderGetScale(renderer_, &scaleX, &scaleY);
  if (scaleX != 1 || scaleY != 1) return false;
  const SDL_Rect opaque{up.coreX, up.coreY, up.coreW, up.coreH};
  SDL_Rect core{};
  if (!SDL_IntersectRect(&opaque, &src, &core) || core.w * core.h < kMinCoreArea) return false;
  SDL_Texture* from = copyTextureFor(up);
  if (from == up.sdl) return false;
  const float dx = dst.x - static_cast<float>(src.x);
  const float dy = dst.y - static_cast<float>(src.y);
  const auto draw = [this, dx, dy](SDL_Texture* texture, const SDL_Rect& piece) {
    if (piece.w <= 0 || piece.h <= 0) return;
    const SDL_FRect to{static_cast<float>(piece.x) + dx, static_cast<float>(piece.y) + dy,
                       static_cast<float>(piece.w), static_cast<float>(piece.h)};
    SDL_RenderCopyF(renderer_, texture, &piece, &to);
  };
  const int srcRight = src.x + src.w;
  const int coreRight = core.x + core.w;
  const int coreBottom = core.y + core.h;
  SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
  draw(from, core);
  draw(up.sdl, {src.x, src.y, src.w, core.y - src.y});
  draw(up.sdl, {src.x, coreBottom, src.w, src.y + src.h - coreBottom});
  draw(up.sdl, {src.x, core.y, core.x - src.x, core.h});
  draw(up.sdl, {coreRight, core.y, srcRight - coreRight, core.h});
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
  clearIfPending();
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
