// A full-screen node; LayerColor also fills itself with a colour.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

// A subclass needs its own create(), since this one builds a plain Layer; its init() should call
// Layer::init() first to get the size.
class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;

 protected:
  Layer();
};

class LayerColor : public Layer {
 public:
  static LayerColor* create();
  static LayerColor* create(const Color4B& color);
  static LayerColor* create(const Color4B& color, float width, float height);
  bool init() override;
  // Covers the design area by forwarding to the overload below, so overriding that one affects
  // both.
  virtual bool initWithColor(const Color4B& color);
  virtual bool initWithColor(const Color4B& color, float width, float height);

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  LayerColor();
};

}  // namespace engine
