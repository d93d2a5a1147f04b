/*
 * Turns shapes given in node or design points into backend pixels and hands them to the backend as
 * quads or triangle lists. Each draw call joins the transform it is given with the view transform,
 * which beginFrame refreshes from the surface size. Polygons, lines and circles are built in
 * scratch buffers shared between calls: a shape clears them, fills them and sends them in one
 * flush. The matrix stack stands apart, since the draw calls do not read it.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/render/Texture2D.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Circles get a segment about every few pixels of their outline, within these bounds.
constexpr float kPixelsPerCircleSegment = 4;
constexpr int kMinCircleSegments = 12;
constexpr int kMaxCircleSegments = 90;

Vertex makeVertex(const Vec2& position, const Color4B& color, const Vec2& texCoord = {}) {
  Vertex v;
  v.position = position;
  v.color = color;
  v.texCoord = texCoord;
  return v;
}

// Also true for corners that are not numbers, which nothing could draw.
bool outsideView(const Vertex corners[4], const Size& view) {
  // This must come first: comparisons with NaN are false, so the test below would let such a quad
  // through.
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(corners[i].position.x) || !std::isfinite(corners[i].position.y)) return true;
  float minX = corners[0].position.x, maxX = minX;
  float minY = corners[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, corners[i].position.x);
    maxX = std::max(maxX, corners[i].position.x);
    minY = std::min(minY, corners[i].position.y);
    maxY = std::max(maxY, corners[i].position.y);
  }
  return maxX < 0 || maxY < 0 || minX > view.width || minY > view.height;
}

int circleSegments(float radius, const AffineTransform& m) {
  // The root of the determinant is the mean scale of the two axes, so a stretch of 4 by 1 counts
  // as 2. The y flip of the view can make the determinant negative, hence fabs.
  const float pixelRadius = radius * std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
  // A pixel radius of 10 gives 62.8 / 4, rounded up to 16 segments; below about 7.6 the minimum of
  // 12 holds, above about 57 the maximum of 90.
  const int wanted = static_cast<int>(std::ceil(kTwoPi * pixelRadius / kPixelsPerCircleSegment));
  return std::clamp(wanted, kMinCircleSegments, kMaxCircleSegments);
}

}  // namespace

Renderer::Renderer(RenderBackend* backend) : backend_(backend) { updateViewTransform(); }

void Renderer::setDesignSize(const Size& design) {
  // updateViewTransform divides by both sides, so a size without area is ignored and the old one
  // stays.
  if (design.width <= 0 || design.height <= 0) return;
  design_ = design;
  updateViewTransform();
}

void Renderer::updateViewTransform() {
  viewSize_ = backend_ ? backend_->getViewSize() : design_;
  const float sx = viewSize_.width / design_.width;
  const float sy = viewSize_.height / design_.height;
  // Design y points up and view y down. A 480 by 800 design on a 240 by 400 surface gets scales of
  // 0.5, so (0, 0) maps to (0, 400) and (0, 800) to (0, 0).
  view_ = {sx, 0, 0, -sy, 0, design_.height * sy};
}

Vec2 Renderer::toView(const Vec2& designPoint) const { return view_.apply(designPoint); }

void Renderer::beginFrame(const Color4B& clear) {
  if (!backend_) return;
  updateViewTransform();
  backend_->beginFrame(clear);
}

void Renderer::endFrame() {
  if (backend_) backend_->endFrame();
}

void Renderer::pushMatrix(const AffineTransform& t) { matrices_.push_back(t); }

void Renderer::popMatrix() {
  // The bottom entry stays, so surplus pops do nothing and getMatrix has an entry to return.
  if (matrices_.size() > 1) matrices_.pop_back();
}

const AffineTransform& Renderer::getMatrix() const { return matrices_.back(); }

void Renderer::drawTexture(Texture2D* texture, const Rect& texRect, const Size& quadSize,
                           const AffineTransform& t, const Color4B& color, bool flipX, bool flipY,
                           BlendFunc blend) {
  if (!backend_ || !texture || color.a == 0) return;
  if (quadSize.width <= 0 || quadSize.height <= 0) return;
  const AffineTransform m = view_.concat(t);
  const float w = quadSize.width;
  const float h = quadSize.height;
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  float u0 = texRect.getMinX() / texW;
  float u1 = texRect.getMaxX() / texW;
  float v0 = texRect.getMinY() / texH;
  float v1 = texRect.getMaxY() / texH;
  // Only the texture coordinates are swapped; the corners keep their places. In a 64 pixel wide
  // texture, texRect from x 16 to 48 gives u 0.25 to 0.75, flipped 0.75 to 0.25.
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
  // Local y points up, so y = h is the top edge; it takes v0 because texture rows count from the
  // top.
  const Vertex corners[4] = {
      makeVertex(m.apply({0, h}), color, {u0, v0}),
      makeVertex(m.apply({0, 0}), color, {u0, v1}),
      makeVertex(m.apply({w, h}), color, {u1, v0}),
      makeVertex(m.apply({w, 0}), color, {u1, v1}),
  };
  if (outsideView(corners, viewSize_)) return;
  backend_->drawQuad(texture, corners, blend);
}

void Renderer::drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices, const AffineTransform& t,
                             BlendFunc blend) {
  if (!backend_ || vertices.size() < 3) return;
  const int count = static_cast<int>(vertices.size());
  // One index out of range drops the whole list, before the backend could read past the vertices.
  for (int index : indices)
    if (index < 0 || index >= count) return;
  if (indices.empty() && count % 3 != 0) return;
  if (!indices.empty() && indices.size() % 3 != 0) return;
  const AffineTransform m = view_.concat(t);
  scratchVertices_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    scratchVertices_[i] = vertices[i];
    scratchVertices_[i].position = m.apply(vertices[i].position);
  }
  backend_->drawTriangles(texture, scratchVertices_.data(), count,
                          indices.empty() ? nullptr : indices.data(),
                          static_cast<int>(indices.size()), blend);
}

void Renderer::drawSolidRect(const Rect& r, const Color4B& color, const AffineTransform& t) {
  if (!backend_ || color.a == 0) return;
  const AffineTransform m = view_.concat(t);
  const Vertex corners[4] = {
      makeVertex(m.apply({r.getMinX(), r.getMaxY()}), color),
      makeVertex(m.apply({r.getMinX(), r.getMinY()}), color),
      makeVertex(m.apply({r.getMaxX(), r.getMaxY()}), color),
      makeVertex(m.apply({r.getMaxX(), r.getMinY()}), color),
  };
  backend_->drawQuad(nullptr, corners, BlendFunc::ALPHA);
}

void Renderer::drawSolidPolygon(const Vec2* points, int count, const Color4B& color,
                                const AffineTransform& t) {
  if (!backend_ || !points || count < 3 || color.a == 0) return;
  const AffineTransform m = view_.concat(t);
  scratchVertices_.clear();
  scratchIndices_.clear();
  for (int i = 0; i < count; ++i) scratchVertices_.push_back(makeVertex(m.apply(points[i]), color));
  // A fan from the first point covers any convex polygon.
  for (int i = 1; i + 1 < count; ++i) {
    // Five points give the triangles 0 1 2, 0 2 3 and 0 3 4.
    scratchIndices_.push_back(0);
    scratchIndices_.push_back(i);
    scratchIndices_.push_back(i + 1);
  }
  flushScratch();
}

void Renderer::appendLineQuad(const Vec2& from, const Vec2& to, float halfWidth,
                              const Color4B& color) {
  const Vec2 along = to - from;
  const float length = along.length();
  // Equal points have no direction, and the normal below divides by the length.
  if (length <= 0) return;
  const Vec2 normal = Vec2(-along.y, along.x) * (halfWidth / length);
  // Indices count from the vertices already gathered: a second segment starts at 4 and adds 4 5 6
  // 6 5 7.
  const int base = static_cast<int>(scratchVertices_.size());
  scratchVertices_.push_back(makeVertex(from + normal, color));
  scratchVertices_.push_back(makeVertex(from - normal, color));
  scratchVertices_.push_back(makeVertex(to + normal, color));
  scratchVertices_.push_back(makeVertex(to - normal, color));
  for (int offset : {0, 1, 2, 2, 1, 3}) scratchIndices_.push_back(base + offset);
}

void Renderer::drawPolyLine(const Vec2* points, int count, bool closed, const Color4B& color,
                            float width, const AffineTransform& t) {
  if (!backend_ || !points || count < 2 || color.a == 0) return;
  // Widths are in pixels, so the quads are built after mapping to the view.
  const float halfWidth = std::max(width, 1.0f) / 2;
  const AffineTransform m = view_.concat(t);
  scratchVertices_.clear();
  scratchIndices_.clear();
  for (int i = 0; i + 1 < count; ++i)
    appendLineQuad(m.apply(points[i]), m.apply(points[i + 1]), halfWidth, color);
  // With two points the closing edge would cover the first one again and blend a translucent
  // colour twice.
  if (closed && count > 2)
    appendLineQuad(m.apply(points[count - 1]), m.apply(points[0]), halfWidth, color);
  flushScratch();
}

void Renderer::drawCircle(const Vec2& centre, float radius, const Color4B& color, float width,
                          const AffineTransform& t) {
  if (!backend_ || radius <= 0 || color.a == 0) return;
  const int segments = circleSegments(radius, view_.concat(t));
  // The points go in a buffer of their own because drawPolyLine clears the scratch vertices and
  // indices; they stay unmapped because it applies t itself.
  scratchPoints_.clear();
  for (int i = 0; i < segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    scratchPoints_.push_back(centre + Vec2(std::cos(angle), std::sin(angle)) * radius);
  }
  drawPolyLine(scratchPoints_.data(), segments, true, color, width, t);
}

void Renderer::drawSolidCircle(const Vec2& centre, float radius, const Color4B& color,
                               const AffineTransform& t) {
  if (!backend_ || radius <= 0 || color.a == 0) return;
  const AffineTransform m = view_.concat(t);
  const int segments = circleSegments(radius, m);
  scratchVertices_.clear();
  scratchIndices_.clear();
  scratchVertices_.push_back(makeVertex(m.apply(centre), color));
  for (int i = 0; i < segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    const Vec2 rim = centre + Vec2(std::cos(angle), std::sin(angle)) * radius;
    scratchVertices_.push_back(makeVertex(m.apply(rim), color));
    scratchIndices_.push_back(0);
    scratchIndices_.push_back(1 + i);
    // Vertex 0 is the centre, so rim points start at 1. The modulo closes the ring: with 12
    // segments the last triangle is 0 12 1.
    scratchIndices_.push_back(1 + (i + 1) % segments);
  }
  flushScratch();
}

void Renderer::flushScratch() {
  // Empty when every segment of a line had no length. The backend is not tested here, so callers
  // check it first.
  if (scratchIndices_.empty()) return;
  backend_->drawTriangles(nullptr, scratchVertices_.data(),
                          static_cast<int>(scratchVertices_.size()), scratchIndices_.data(),
                          static_cast<int>(scratchIndices_.size()), BlendFunc::ALPHA);
}

void Renderer::pushClip(const Rect& designRect) {
  if (!backend_) return;
  const Vec2 a = toView({designRect.getMinX(), designRect.getMinY()});
  const Vec2 b = toView({designRect.getMaxX(), designRect.getMaxY()});
  // The y flip swaps the lower and upper corners, so the minimum is taken anew. At a scale of 1
  // and a height of 800, y 100 to 300 becomes 700 and 500: top 500, height 200.
  const float minX = std::min(a.x, b.x);
  const float minY = std::min(a.y, b.y);
  backend_->pushClip(Rect(minX, minY, std::fabs(b.x - a.x), std::fabs(b.y - a.y)));
}

void Renderer::popClip() {
  if (backend_) backend_->popClip();
}

}  // namespace engine
