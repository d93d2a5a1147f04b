/*
 * Draws a quad as two triangles sharing the edge between corners 1 and 2.
 */
#include "engine/render/RenderBackend.h"

namespace engine {

void RenderBackend::drawQuad(Texture2D* texture, const Vertex corners[4], BlendFunc blend) {
  static constexpr int kQuadIndices[6] = {0, 1, 2, 2, 1, 3};
  drawTriangles(texture, corners, 4, kQuadIndices, 6, blend);
}

}  // namespace engine
