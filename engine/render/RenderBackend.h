// The one narrow interface through which the engine draws. Positions arrive in view
// pixels (origin top left); texture coordinates are normalised to 0..1.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

struct Vertex {
  Vec2 position;
  Color4B color;
  Vec2 texCoord;
};

enum class BlendFunc { ALPHA, ADDITIVE };

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;

  // Size of the drawing surface in pixels.
  virtual Size getViewSize() const = 0;
  virtual void beginFrame(const Color4B& clear) = 0;
  // A null texture draws the vertex colours alone.
  virtual void drawTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount, BlendFunc blend) = 0;
  // Corners in the order top-left, bottom-left, top-right, bottom-right.
  // Backends may take a faster path for quads that are axis-aligned.
  virtual void drawQuad(Texture2D* texture, const Vertex corners[4], BlendFunc blend);
  // Limits drawing to a pixel rectangle until the matching popClip; clips nest by
  // intersection.
  virtual void pushClip(const Rect& pixels) = 0;
  virtual void popClip() = 0;
  virtual void endFrame() = 0;
  // The last frame drawn, RGBA rows from the top. False when nothing can be read.
  virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // The backend releases its handle of a texture that is being destroyed.
  virtual void releaseTexture(void* handle) = 0;
};

}  // namespace engine
