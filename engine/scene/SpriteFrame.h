// A rectangle of a texture, in texture pixels, that a sprite can show.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
 public:
  // Retains the texture. Null for a null texture.
  static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
  // The whole image of a file; null when it cannot be loaded.
  static SpriteFrame* create(const std::string& filename);
  ~SpriteFrame() override;

  Texture2D* getTexture() const { return texture_; }
  const Rect& getRect() const { return rect_; }
  Size getOriginalSize() const { return rect_.size; }

 private:
  SpriteFrame() = default;

  Texture2D* texture_ = nullptr;
  Rect rect_;
};

// Named frames. A name that was never added is looked up as an image file and
// cached under that name.
class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  static void destroyInstance();

  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  SpriteFrame* getSpriteFrameByName(const std::string& name);
  void removeSpriteFrames();

 private:
  SpriteFrameCache() = default;
  ~SpriteFrameCache();

  std::unordered_map<std::string, SpriteFrame*> frames_;
};

}  // namespace engine
