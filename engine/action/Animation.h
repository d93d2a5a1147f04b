// A frame animation: sprite frames shown one after another, each for the same delay,
// played a number of times. Holds a reference to each frame.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
 public:
  // An empty animation, 0 s a frame, one loop.
  static Animation* create();
  // Null frames are skipped. Null for a negative delay or zero loops.
  static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay,
                                           unsigned loops = 1);
  ~Animation() override;

  // Null is ignored.
  void addSpriteFrame(SpriteFrame* frame);
  // The whole image of a file; a file that cannot be loaded is ignored.
  void addSpriteFrameWithFile(const std::string& filename);
  const std::vector<SpriteFrame*>& getFrames() const { return frames_; }

  // Seconds each frame is shown; negative values count as 0.
  void setDelayPerUnit(float seconds);
  float getDelayPerUnit() const { return delayPerUnit_; }
  // Times the frames are played; 0 is ignored.
  void setLoops(unsigned loops);
  unsigned getLoops() const { return loops_; }
  // Whether the sprite gets back the frame it had when the animation stops.
  void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
  bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
  // Seconds for all loops.
  float getDuration() const;

 private:
  Animation() = default;

  std::vector<SpriteFrame*> frames_;
  float delayPerUnit_ = 0;
  unsigned loops_ = 1;
  bool restoreOriginalFrame_ = false;
};

}  // namespace engine
