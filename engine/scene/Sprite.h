// A node that shows a texture rectangle. A sprite made from a missing file is an
// empty sprite: it exists, has no texture and draws nothing.
#pragma once

#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Sprite : public Node {
 public:
  static Sprite* create();
  // Never null: a file that cannot be loaded gives an empty sprite.
  static Sprite* create(const std::string& filename);
  static Sprite* create(const std::string& filename, const Rect& rect);
  static Sprite* createWithTexture(Texture2D* texture);
  static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
  static Sprite* createWithSpriteFrame(SpriteFrame* frame);
  static Sprite* createWithSpriteFrameName(const std::string& name);
  ~Sprite() override;

  bool init() override;
  virtual bool initWithFile(const std::string& filename);
  virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
  virtual bool initWithSpriteFrame(SpriteFrame* frame);

  void setTexture(Texture2D* texture);
  Texture2D* getTexture() const { return texture_; }
  // Texture rectangle in pixels; also sets the content size.
  void setTextureRect(const Rect& rect);
  const Rect& getTextureRect() const { return textureRect_; }
  void setSpriteFrame(SpriteFrame* frame);
  // The frame that was last set (retained); null for a sprite made from a texture.
  SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
  void setFlippedX(bool flipped) { flippedX_ = flipped; }
  void setFlippedY(bool flipped) { flippedY_ = flipped; }
  bool isFlippedX() const { return flippedX_; }
  bool isFlippedY() const { return flippedY_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc getBlendFunc() const { return blend_; }

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  Sprite();

  Texture2D* texture_ = nullptr;
  SpriteFrame* spriteFrame_ = nullptr;
  Rect textureRect_;
  bool flippedX_ = false;
  bool flippedY_ = false;
  BlendFunc blend_ = BlendFunc::ALPHA;
};

}  // namespace engine
