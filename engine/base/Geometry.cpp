/*
 * Maps the four corners of a rectangle and returns the upright box around them. A unit square
 * turned by 45 degrees gives a box about 1.41 wide and high.
 */
#include "engine/base/Geometry.h"

#include <algorithm>

namespace engine {

Rect applyToRect(const AffineTransform& t, const Rect& r) {
  const Vec2 p[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                     t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
  float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
  for (const Vec2& q : p) {
    minX = std::min(minX, q.x);
    maxX = std::max(maxX, q.x);
    minY = std::min(minY, q.y);
    maxY = std::max(maxY, q.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace engine
