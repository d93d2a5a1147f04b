// A nine-slice sprite: an image cut into 3 x 3 pieces by its cap insets, drawn at any
// size with the corners kept as they are, the edges stretched along their length and
// the centre stretched both ways. Panels and buttons that must grow with their text.
// A missing image gives an empty node that draws nothing.
#pragma once

#include <string>

#include "engine/render/RenderBackend.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

class Scale9Sprite : public Node {
 public:
  // capInsets is the centre piece (x, y from the image's top-left corner, width, height)
  // in the image's pixels. An empty rectangle takes the middle third each way.
  static Scale9Sprite* create(const std::string& file, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets = Rect());
  static Scale9Sprite* createWithSpriteFrameName(const std::string& name,
                                                 const Rect& capInsets = Rect());
  ~Scale9Sprite() override;

  bool init() override;
  bool initWithSpriteFrame(SpriteFrame* frame, const Rect& capInsets);

  // The size the pieces fill; the same as the content size.
  void setPreferredSize(const Size& size) { setContentSize(size); }
  const Size& getPreferredSize() const { return getContentSize(); }
  // Insets relative to the frame's own rectangle; clamped to it.
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return capInsets_; }
  // The frame's size in pixels; zero for an empty node.
  Size getOriginalSize() const { return frameRect_.size; }
  Texture2D* getTexture() const { return texture_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }

  void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags) override;

 protected:
  Scale9Sprite();

 private:
  Texture2D* texture_ = nullptr;
  // The frame's rectangle in the texture, in pixels from the top-left corner.
  Rect frameRect_;
  Rect capInsets_;
  BlendFunc blend_ = BlendFunc::ALPHA;
};

}  // namespace engine
