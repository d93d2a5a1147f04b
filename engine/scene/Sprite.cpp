/*
 * Builds nodes that draw one rectangle of a texture. The factories allocate, run one of the inits
 * and autorelease without looking at its result, which is how a failed load still yields a usable
 * node. The inits all funnel into initWithTexture, which runs the base init and then setTexture
 * and setTextureRect. Those two keep the retained texture, the rectangle and the content size that
 * draw later reads.
 */
#include "engine/scene/Sprite.h"

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

// Every factory gives a sprite, an empty one when its source is missing.
Sprite* autoreleased(Sprite* sprite) {
  sprite->autorelease();
  return sprite;
}

// A null texture gives an empty rectangle, so the result of a failed load can be passed straight
// in.
Rect wholeTexture(const Texture2D* texture) {
  if (!texture) return {};
  const Size size = texture->getContentSize();
  return {0, 0, size.width, size.height};
}

}  // namespace

Sprite::Sprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Sprite::~Sprite() {
  safeRelease(texture_);
  safeRelease(spriteFrame_);
}

Sprite* Sprite::create() {
  auto* s = new Sprite();
  s->init();
  return autoreleased(s);
}

Sprite* Sprite::create(const std::string& filename) {
  auto* s = new Sprite();
  s->initWithFile(filename);
  return autoreleased(s);
}

Sprite* Sprite::create(const std::string& filename, const Rect& rect) {
  auto* s = new Sprite();
  s->initWithTexture(TextureCache::getInstance()->addImage(filename), rect);
  return autoreleased(s);
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
  return createWithTexture(texture, wholeTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
  auto* s = new Sprite();
  s->initWithTexture(texture, rect);
  return autoreleased(s);
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
  auto* s = new Sprite();
  s->initWithSpriteFrame(frame);
  return autoreleased(s);
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
  return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::initWithFile(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  initWithTexture(texture, wholeTexture(texture));
  return texture != nullptr;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) {
  if (!Node::init()) return false;
  setTexture(texture);
  // Without a texture the requested rectangle is dropped, which leaves an empty sprite with a
  // content size of zero.
  setTextureRect(texture ? rect : Rect());
  return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
  if (!frame) {
    // The base init still has to run here, because the factory hands out the sprite despite the
    // false result.
    initWithTexture(nullptr, Rect());
    return false;
  }
  if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
  // Texture and rectangle are already set; this call is needed to retain the frame so that
  // getSpriteFrame can return it.
  setSpriteFrame(frame);
  return true;
}

// Swaps the texture only: the rectangle, the content size and the stored frame stay as they were,
// so a texture of another size needs setTextureRect as well.
void Sprite::setTexture(Texture2D* texture) {
  if (texture == texture_) return;
  if (texture) texture->retain();
  safeRelease(texture_);
  texture_ = texture;
}

void Sprite::setTextureRect(const Rect& rect) {
  textureRect_ = rect;
  setContentSize(rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
  // A null frame leaves the sprite as it is (an animation restoring "no frame").
  if (!frame) return;
  // Retain comes before release because the new frame may be the one already held; releasing it
  // first could destroy it.
  frame->retain();
  safeRelease(spriteFrame_);
  spriteFrame_ = frame;
  setTexture(frame->getTexture());
  setTextureRect(frame->getRect());
}

void Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t) {
  if (!texture_ || displayedOpacity_ == 0 || !renderer.isActive()) return;
  renderer.drawTexture(texture_, textureRect_, contentSize_, transform,
                       Color4B(displayedColor_, displayedOpacity_), flippedX_, flippedY_, blend_);
}

}  // namespace engine
