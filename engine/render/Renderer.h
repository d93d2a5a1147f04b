// What a node's draw() is handed: maps design points to the backend's pixels and
// offers textured quads, triangle lists and the primitives of the debug drawer.
// Without a backend every call does nothing, so the game runs with no display at all.
#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/RenderBackend.h"

namespace engine {

class Texture2D;

class Renderer {
 public:
  explicit Renderer(RenderBackend* backend = nullptr);

  RenderBackend* getBackend() const { return backend_; }
  bool isActive() const { return backend_ != nullptr; }
  // The design area that fills the whole backend surface (exact fit).
  void setDesignSize(const Size& design);
  const Size& getDesignSize() const { return design_; }

  void beginFrame(const Color4B& clear);
  void endFrame();

  // The model-view stack for draw code that works outside the node transform.
  void pushMatrix(const AffineTransform& t);
  void popMatrix();
  const AffineTransform& getMatrix() const;

  // A textured quad of quadSize points at the transform's origin (lower-left corner),
  // showing the texture's pixel rectangle texRect. Flips mirror the image in the quad.
  void drawTexture(Texture2D* texture, const Rect& texRect, const Size& quadSize,
                   const AffineTransform& t, const Color4B& color, bool flipX = false,
                   bool flipY = false, BlendFunc blend = BlendFunc::ALPHA);
  // Vertices in node space; each position is mapped through t.
  void drawTriangles(Texture2D* texture, const std::vector<Vertex>& vertices,
                     const std::vector<int>& indices, const AffineTransform& t,
                     BlendFunc blend = BlendFunc::ALPHA);
  void drawSolidRect(const Rect& r, const Color4B& color, const AffineTransform& t);
  void drawSolidPolygon(const Vec2* points, int count, const Color4B& color,
                        const AffineTransform& t);
  void drawPolyLine(const Vec2* points, int count, bool closed, const Color4B& color, float width,
                    const AffineTransform& t);
  void drawCircle(const Vec2& centre, float radius, const Color4B& color, float width,
                  const AffineTransform& t);
  void drawSolidCircle(const Vec2& centre, float radius, const Color4B& color,
                       const AffineTransform& t);

  // Clips drawing to a rectangle of the design area until popClip.
  void pushClip(const Rect& designRect);
  void popClip();

  // Design point to backend pixel (origin top left).
  Vec2 toView(const Vec2& designPoint) const;

 private:
  // Re-reads the backend's size; the window may have been resized.
  void updateViewTransform();
  // Sends the scratch vertices and indices to the backend as untextured triangles.
  void flushScratch();
  void appendLineQuad(const Vec2& from, const Vec2& to, float halfWidth, const Color4B& color);

  RenderBackend* backend_;
  Size design_{480, 800};
  // Design points to backend pixels, y flipped.
  AffineTransform view_;
  Size viewSize_;
  std::vector<AffineTransform> matrices_{AffineTransform::identity()};
  std::vector<Vertex> scratchVertices_;
  std::vector<int> scratchIndices_;
  std::vector<Vec2> scratchPoints_;
};

}  // namespace engine
