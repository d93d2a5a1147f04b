/*
 * Measures a circle against an upright box and bends or turns vectors while keeping their length.
 * uprightBoxOf() supplies a box in the form that depthInBox() and boxNormalTowards() work on; the
 * other functions are plain vector maths, and nothing here keeps state.
 */
#include "game/BallGeometry.h"

#include <algorithm>
#include <cmath>

namespace selvo {

// Takes the first polygon fixture with vertices. These are local to the body and only its position
// is added, so the box fits a body that is not rotated; on false the box is left untouched.
bool uprightBoxOf(const b2Body* body, UprightBox* box) {
  if (!body) return false;
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    if (f->GetType() != b2Shape::e_polygon) continue;
    const auto* polygon = static_cast<const b2PolygonShape*>(f->GetShape());
    if (polygon->m_count < 1) continue;
    b2Vec2 low = polygon->m_vertices[0];
    b2Vec2 high = low;
    for (int i = 1; i < polygon->m_count; ++i) {
      low = b2Min(low, polygon->m_vertices[i]);
      high = b2Max(high, polygon->m_vertices[i]);
    }
    box->centre = body->GetPosition() + 0.5f * (low + high);
    box->half = 0.5f * (high - low);
    return true;
  }
  return false;
}

float depthInBox(const b2Vec2& c, float r, const UprightBox& box, b2Vec2* wayOut) {
  const b2Vec2 d = c - box.centre;
  // A negative gap means the centre lies within the box on that axis. With half sizes 2 and 1 and
  // an offset of (1.5, 0) the gaps are -0.5 and -1, so the way out is along x, and a radius of 1
  // gives a depth of 1.5.
  const b2Vec2 gap(std::fabs(d.x) - box.half.x, std::fabs(d.y) - box.half.y);
  const float sx = d.x < 0 ? -1.0f : 1.0f;
  const float sy = d.y < 0 ? -1.0f : 1.0f;
  if (gap.x <= 0 && gap.y <= 0) {
    // The centre is inside: out through the nearer face.
    if (gap.x > gap.y) {
      if (wayOut) wayOut->Set(sx, 0);
      return r - gap.x;
    }
    if (wayOut) wayOut->Set(0, sy);
    return r - gap.y;
  }
  const b2Vec2 outside(std::max(gap.x, 0.0f), std::max(gap.y, 0.0f));
  const float distance = outside.Length();
  // Without contact wayOut keeps its old value. One gap is above zero here, so the division below
  // is not by zero.
  if (distance >= r) return 0;
  if (wayOut) wayOut->Set(sx * outside.x / distance, sy * outside.y / distance);
  return r - distance;
}

b2Vec2 boxNormalTowards(const UprightBox& box, const b2Vec2& c) {
  b2Vec2 way(0, 1);
  // The huge radius puts any ordinary centre in contact, so the direction gets written even for a
  // distant one.
  depthInBox(c, 1e9f, box, &way);
  return way;
}

// The share must lie between 0 and 1 for the root to exist. (5, 0) with a share of 0.6 keeps its
// speed of 5 and becomes (4, -3): a level path is sent downwards.
b2Vec2 withVerticalShare(const b2Vec2& v, float share) {
  const float speed = v.Length();
  if (!(speed > 0) || std::fabs(v.y) >= share * speed) return v;
  const float sx = v.x < 0 ? -1.0f : 1.0f;
  const float sy = v.y > 0 ? 1.0f : -1.0f;
  return b2Vec2(sx * std::sqrt(1 - share * share) * speed, sy * share * speed);
}

b2Vec2 withSidewaysShare(const b2Vec2& v, float share, float middleSign) {
  const float speed = v.Length();
  if (!(speed > 0) || std::fabs(v.x) >= share * speed) return v;
  // Straight up or down has no side of its own, so middleSign picks it: (0, 5) with 0.6 and 1
  // becomes (3, 4).
  const float sx = v.x > 0 ? 1.0f : v.x < 0 ? -1.0f : middleSign;
  const float sy = v.y < 0 ? -1.0f : 1.0f;
  return b2Vec2(sx * share * speed, sy * std::sqrt(1 - share * share) * speed);
}

b2Vec2 turned(const b2Vec2& d, float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  return b2Vec2(c * d.x - s * d.y, s * d.x + c * d.y);
}

b2Vec2 turnedTowards(const b2Vec2& d, const b2Vec2& to, float radians) {
  // The signed angle, positive counter-clockwise, picks the shorter way round. Within reach the
  // target vector itself is returned, with its own length and not that of d.
  const float angle = std::atan2(b2Cross(d, to), b2Dot(d, to));
  if (std::fabs(angle) <= radians) return to;
  return turned(d, angle < 0 ? -radians : radians);
}

}  // namespace selvo
