/*
 * Pairs a retained texture with a rectangle and keeps such frames by name in a singleton created
 * on first use. The cache holds one reference for each map entry, and a lookup that misses loads
 * the name as an image file and stores the result. A failed load is not stored, so the next lookup
 * of that name tries the file again.
 */
#include "engine/scene/SpriteFrame.h"

#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* g_instance = nullptr;

}  // namespace

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
  if (!texture) return nullptr;
  auto* frame = new SpriteFrame();
  texture->retain();
  frame->texture_ = texture;
  frame->rect_ = rect;
  frame->autorelease();
  return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& filename) {
  Texture2D* texture = TextureCache::getInstance()->addImage(filename);
  if (!texture) return nullptr;
  const Size size = texture->getContentSize();
  return createWithTexture(texture, Rect(0, 0, size.width, size.height));
}

SpriteFrame::~SpriteFrame() { safeRelease(texture_); }

SpriteFrameCache* SpriteFrameCache::getInstance() {
  if (!g_instance) g_instance = new SpriteFrameCache();
  return g_instance;
}

void SpriteFrameCache::destroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

SpriteFrameCache::~SpriteFrameCache() { removeSpriteFrames(); }

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (!frame) return;
  // Taken before the old entry is released, so adding the same frame again under its own name
  // cannot destroy it.
  frame->retain();
  auto it = frames_.find(name);
  if (it != frames_.end()) {
    it->second->release();
    it->second = frame;
    return;
  }
  frames_.emplace(name, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) {
  auto it = frames_.find(name);
  if (it != frames_.end()) return it->second;
  SpriteFrame* frame = SpriteFrame::create(name);
  if (frame) addSpriteFrame(frame, name);
  return frame;
}

void SpriteFrameCache::removeSpriteFrames() {
  // The map is emptied before anything is released, so code reached from a frame's destruction
  // finds an empty cache and no dangling pointers.
  std::unordered_map<std::string, SpriteFrame*> old;
  old.swap(frames_);
  for (auto& entry : old) entry.second->release();
}

}  // namespace engine
