// A sprite that holds a list of frames and shows one of them by index: blocks, balls
// and effects whose look changes with their state.
#pragma once

#include <vector>

#include "engine/scene/Sprite.h"

namespace engine {
class SpriteFrame;
}

class TiledSprite : public engine::Sprite {
 public:
  // One frame per image file, the list ended by a null. Files that fail are skipped.
  static TiledSprite* create(const char* file, ...);
  static TiledSprite* createWithFiles(const std::vector<std::string>& files);

  // An index outside 0 .. count - 1 shows frame 0; without frames nothing happens.
  void setTileIndex(int index);
  int getTileIndex() const { return m_tileIndex; }
  int getCount() const { return m_count; }
  // Centred on the sprite whatever its anchor point.
  engine::Rect rect() const;

 protected:
  TiledSprite() = default;
  ~TiledSprite() override;

 private:
  void addFrame(const std::string& file);

  std::vector<engine::SpriteFrame*> m_frames;
  int m_count = 0;
  int m_tileIndex = 0;
};
