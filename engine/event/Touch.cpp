/*
 * Tracks a finger's points: the start stays fixed while each move shifts the others.
 */
#include "engine/event/Touch.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& designLocation, const Vec2& viewLocation) {
  id_ = id;
  location_ = previous_ = start_ = designLocation;
  locationInView_ = viewLocation;
}

void Touch::moveTo(const Vec2& designLocation, const Vec2& viewLocation) {
  // Must precede the overwrite, or getDelta() would always be zero.
  previous_ = location_;
  location_ = designLocation;
  locationInView_ = viewLocation;
}

}  // namespace engine
