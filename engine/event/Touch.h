// One finger: its id and where it is, in design points (origin lower left) and in view pixels.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
 public:
  Touch() = default;

  int getId() const { return id_; }
  Vec2 getLocation() const { return location_; }
  Vec2 getPreviousLocation() const { return previous_; }
  Vec2 getStartLocation() const { return start_; }
  Vec2 getDelta() const { return location_ - previous_; }
  Vec2 getLocationInView() const { return locationInView_; }

  // First report of this finger: start, previous and current are all the same point.
  void setTouchInfo(int id, const Vec2& designLocation, const Vec2& viewLocation);
  // A later report: the current point becomes the previous one.
  void moveTo(const Vec2& designLocation, const Vec2& viewLocation);

 private:
  int id_ = 0;
  Vec2 location_;
  Vec2 previous_;
  Vec2 start_;
  Vec2 locationInView_;
};

}  // namespace engine
