/*
 * Loads each image file into a retained frame and shows one of them by index; the frames are
 * released together with the sprite.
 */
#include "ui/TiledSprite.h"

#include <cstdarg>

#include "engine/scene/SpriteFrame.h"

TiledSprite* TiledSprite::create(const char* file, ...) {
  std::vector<std::string> files;
  va_list args;
  va_start(args, file);
  // The argument list has to end in a null pointer, as that alone stops the loop. A null first
  // argument gives a sprite without frames.
  for (const char* f = file; f; f = va_arg(args, const char*)) files.emplace_back(f);
  va_end(args);
  return createWithFiles(files);
}

TiledSprite* TiledSprite::createWithFiles(const std::vector<std::string>& files) {
  auto* sprite = new TiledSprite();
  if (!sprite->init()) {
    delete sprite;
    return nullptr;
  }
  for (const std::string& f : files) sprite->addFrame(f);
  if (sprite->m_count > 0) sprite->setTileIndex(0);
  sprite->autorelease();
  return sprite;
}

TiledSprite::~TiledSprite() {
  for (engine::SpriteFrame* frame : m_frames) frame->release();
}

void TiledSprite::addFrame(const std::string& file) {
  engine::SpriteFrame* frame = engine::SpriteFrame::create(file);
  if (!frame) return;
  // The vector holds raw pointers, so each frame gets a reference of its own, paired with the
  // release in the destructor.
  frame->retain();
  m_frames.push_back(frame);
  m_count = static_cast<int>(m_frames.size());
}

void TiledSprite::setTileIndex(int index) {
  if (m_count == 0) return;
  if (index < 0 || index >= m_count) index = 0;
  m_tileIndex = index;
  setSpriteFrame(m_frames[index]);
}

engine::Rect TiledSprite::rect() const {
  const engine::Size& s = getContentSize();
  return {-s.width / 2, -s.height / 2, s.width, s.height};
}
