/*
 * Builds a stretched image from one sprite frame by cutting its rectangle into nine source pieces
 * and drawing each at its own destination size. The create functions all end in
 * initWithSpriteFrame, which stores the texture and frame rectangle, derives the cap insets and
 * sets the content size to the frame's size. Nothing is cached for drawing: draw recomputes the
 * pieces from the current insets and content size, so a change to either shows at the next draw.
 */
#include "engine/scene/Scale9Sprite.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

namespace {

// Destination lengths of the three pieces along one axis. Corners keep their size
// unless the whole is smaller than both together; then they shrink in proportion.
void spanLengths(float whole, float first, float last, float out[3]) {
  // With caps of 20 and 30, a whole of 100 gives 20, 50, 30; a whole of 25 halves the caps to 10
  // and 15 and leaves no middle.
  const float caps = first + last;
  if (whole >= caps) {
    out[0] = first;
    out[1] = whole - caps;
    out[2] = last;
    return;
  }
  // The test avoids dividing by zero when there are no caps and the whole is negative.
  const float k = caps > 0 ? whole / caps : 0;
  out[0] = first * k;
  out[1] = 0;
  out[2] = last * k;
}

}  // namespace

Scale9Sprite::Scale9Sprite() { anchorPoint_ = Vec2(0.5f, 0.5f); }

Scale9Sprite::~Scale9Sprite() { safeRelease(texture_); }

Scale9Sprite* Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
  SpriteFrame* frame = SpriteFrame::create(file);
  return createWithSpriteFrame(frame, capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrameName(const std::string& name,
                                                      const Rect& capInsets) {
  return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name),
                               capInsets);
}

Scale9Sprite* Scale9Sprite::createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  auto* sprite = new Scale9Sprite();
  // A missing frame still gives a node, an empty one.
  sprite->initWithSpriteFrame(frame, capInsets);
  sprite->autorelease();
  return sprite;
}

bool Scale9Sprite::init() { return initWithSpriteFrame(nullptr, Rect()); }

bool Scale9Sprite::initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets) {
  if (!Node::init()) return false;
  Texture2D* texture = frame ? frame->getTexture() : nullptr;
  // Retained before the old texture is released, so initialising again with the same texture
  // cannot free it in between.
  if (texture) texture->retain();
  safeRelease(texture_);
  texture_ = texture;
  frameRect_ = texture ? frame->getRect() : Rect();
  // Needs frameRect_ set first, because the insets are clamped to its size.
  setCapInsets(capInsets);
  setContentSize(frameRect_.size);
  // False tells the caller that there is no texture, though the node is still set up as an empty
  // one.
  return texture != nullptr;
}

void Scale9Sprite::setCapInsets(const Rect& capInsets) {
  const float w = frameRect_.size.width;
  const float h = frameRect_.size.height;
  // Only a rectangle with both sizes zero selects the default thirds; its origin is then ignored.
  if (capInsets.size.width == 0 && capInsets.size.height == 0) {
    capInsets_ = Rect(w / 3, h / 3, w / 3, h / 3);
    return;
  }
  // The origin is clamped first so that the room left for the size is never negative. In a frame
  // 30 wide, x 20 with width 20 becomes x 20 with width 10, which leaves a right column of zero
  // width.
  const float x = std::clamp(capInsets.origin.x, 0.0f, w);
  const float y = std::clamp(capInsets.origin.y, 0.0f, h);
  capInsets_ = Rect(x, y, std::clamp(capInsets.size.width, 0.0f, w - x),
                    std::clamp(capInsets.size.height, 0.0f, h - y));
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& transform, uint32_t) {
  if (!texture_ || displayedOpacity_ == 0 || !renderer.isActive()) return;
  const Rect& f = frameRect_;
  const Rect& c = capInsets_;
  // Source pieces in texture pixels, columns left to right and rows top to bottom.
  const float srcX[3] = {f.getMinX(), f.getMinX() + c.getMinX(), f.getMinX() + c.getMaxX()};
  const float srcW[3] = {c.getMinX(), c.size.width, f.size.width - c.getMaxX()};
  const float srcY[3] = {f.getMinY(), f.getMinY() + c.getMinY(), f.getMinY() + c.getMaxY()};
  const float srcH[3] = {c.getMinY(), c.size.height, f.size.height - c.getMaxY()};
  float dstW[3];
  float dstH[3];
  spanLengths(contentSize_.width, srcW[0], srcW[2], dstW);
  spanLengths(contentSize_.height, srcH[0], srcH[2], dstH);
  // Node space has y up, so the top row sits highest.
  const float dstX[3] = {0, dstW[0], dstW[0] + dstW[1]};
  // A 30 x 30 frame with default insets drawn at 100 x 60 has columns 10, 80, 10 starting at 0,
  // 10, 90, and rows 10, 40, 10 starting at 50, 10, 0.
  const float dstY[3] = {dstH[2] + dstH[1], dstH[2], 0};
  const Color4B colour(displayedColor_, displayedOpacity_);
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Insets that touch the frame's edge leave pieces with no source pixels, and those are
      // skipped.
      if (srcW[col] <= 0 || srcH[row] <= 0) continue;
      const AffineTransform at =
          transform.concat(AffineTransform::translation(dstX[col], dstY[row]));
      renderer.drawTexture(texture_, Rect(srcX[col], srcY[row], srcW[col], srcH[row]),
                           Size(dstW[col], dstH[row]), at, colour, false, false, blend_);
    }
  }
}

}  // namespace engine
