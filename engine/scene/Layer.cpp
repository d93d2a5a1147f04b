/*
 * Builds nodes sized to the director's design area, with an optional solid fill. Each create()
 * constructs the object, runs its virtual init and hands it to the autorelease pool, or deletes it
 * when init fails. The LayerColor paths end in the three-argument initWithColor, which stores the
 * fill as node colour and opacity for draw() to use.
 */
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {

Layer::Layer() {
  ignoreAnchor_ = true;
  anchorPoint_ = Vec2(0.5f, 0.5f);
}

Layer* Layer::create() {
  Layer* l = new Layer();
  if (l->init()) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool Layer::init() {
  // Read once at init; a later change of the design size is not followed here.
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

LayerColor::LayerColor() { cascadeOpacity_ = false; }

LayerColor* LayerColor::create() {
  LayerColor* l = new LayerColor();
  if (l->init()) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color) {
  LayerColor* l = new LayerColor();
  if (l->initWithColor(color)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
  LayerColor* l = new LayerColor();
  if (l->initWithColor(color, width, height)) {
    l->autorelease();
    return l;
  }
  delete l;
  return nullptr;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
  const Size win = Director::getInstance()->getWinSize();
  return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
  // The qualified call matters: a plain init() would come back here through LayerColor::init
  // without end.
  if (!Layer::init()) return false;
  setContentSize(Size(width, height));
  setColor(Color3B{color.r, color.g, color.b});
  // Color4B(255, 0, 0, 128) becomes red at opacity 128, so later setColor and setOpacity calls
  // change the fill.
  setOpacity(color.a);
  return true;
}

void LayerColor::draw(Renderer& renderer, const AffineTransform& transform, uint32_t) {
  if (displayedOpacity_ == 0) return;
  renderer.drawSolidRect(Rect(0, 0, contentSize_.width, contentSize_.height),
                         Color4B(displayedColor_, displayedOpacity_), transform);
}

}  // namespace engine
