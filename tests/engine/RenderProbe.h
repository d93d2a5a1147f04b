// A headless drawing surface for rendering tests, and the small images they draw.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <vector>

#include "engine/base/Color.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"

namespace engine {
inline std::ostream& operator<<(std::ostream& out, const Color4B& c) {
  return out << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
}
}  // namespace engine

constexpr engine::Color4B kClear{0, 0, 0, 255};
constexpr engine::Color4B kRed{255, 0, 0, 255};
constexpr engine::Color4B kGreen{0, 255, 0, 255};
constexpr engine::Color4B kBlue{0, 0, 255, 255};
constexpr engine::Color4B kWhite{255, 255, 255, 255};

// A software backend of the given pixel size with the 480 x 800 design area on it.
class RenderProbe {
 public:
  explicit RenderProbe(int width = 240, int height = 400)
      : backend_(engine::SdlRenderBackend::createSoftware(width, height)),
        renderer_(backend_.get()) {
    renderer_.setDesignSize({480, 800});
    renderer_.beginFrame(kClear);
  }

  engine::Renderer& renderer() { return renderer_; }
  engine::SdlRenderBackend* backend() { return backend_.get(); }

  // The pixel at (x, y), origin top left, of what was drawn so far.
  engine::Color4B pixel(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    renderer_.endFrame();
    if (!backend_->readPixels(rgba, w, h) || x < 0 || y < 0 || x >= w || y >= h) return {};
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  std::unique_ptr<engine::SdlRenderBackend> backend_;
  engine::Renderer renderer_;
};

// Colours equal within a rounding step or two of the blenders.
inline bool nearColour(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

inline std::vector<uint8_t> solidPixels(int width, int height, const engine::Color4B& c) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = c.r;
    rgba[i + 1] = c.g;
    rgba[i + 2] = c.b;
    rgba[i + 3] = c.a;
  }
  return rgba;
}

// An image of `cells` x `cells` equal squares, each coloured by colourOf(column, row)
// with row 0 at the top.
template <typename ColourOf>
std::vector<uint8_t> cellPixels(int size, int cells, ColourOf colourOf) {
  std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
  const int cell = size / cells;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const engine::Color4B c = colourOf(x / cell, y / cell);
      uint8_t* p = &rgba[(static_cast<size_t>(y) * size + x) * 4];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = c.a;
    }
  }
  return rgba;
}

// Red, green / blue, white: the top-left, top-right, bottom-left and bottom-right quarters.
inline engine::Color4B quarterColour(int column, int row) {
  static const engine::Color4B colours[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
  return colours[row][column];
}
