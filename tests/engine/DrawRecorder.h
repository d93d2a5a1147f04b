// A render backend that draws nothing and keeps what it was asked to draw, in view
// pixels of a 480 x 800 surface (so x is the design x and y is 800 - design y).
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

class DrawRecorder : public engine::RenderBackend {
 public:
  struct Batch {
    engine::Texture2D* texture;
    std::vector<engine::Vertex> vertices;
    std::vector<int> indices;
    engine::BlendFunc blend;
  };

  engine::Size getViewSize() const override { return {480, 800}; }
  void beginFrame(const engine::Color4B&) override { batches.clear(); }
  void drawTriangles(engine::Texture2D* texture, const engine::Vertex* vertices, int vertexCount,
                     const int* indices, int indexCount, engine::BlendFunc blend) override {
    Batch b{texture, std::vector<engine::Vertex>(vertices, vertices + vertexCount), {}, blend};
    if (indices) b.indices.assign(indices, indices + indexCount);
    batches.push_back(b);
  }
  void pushClip(const engine::Rect& pixels) override { clips.push_back(pixels); }
  void popClip() override { ++pops; }
  void endFrame() override {}
  bool readPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  void releaseTexture(void*) override {}

  std::vector<Batch> batches;
  std::vector<engine::Rect> clips;
  int pops = 0;
};
