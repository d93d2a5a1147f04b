/*
 * Makes Box2D bodies from sizes in points, converting to metres where the values enter Box2D. A
 * static box is created only after its bounds pass the free-cell test; a sensor box skips that
 * test, since it may overlap what it meets. The sprite helpers stay in points and never touch the
 * world.
 */
#include "game/FieldBodies.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "game/PhysicsFixtures.h"

namespace selvo {

namespace {

// Inside the field and strictly apart from the first child of every fixture in the world.
bool isFreeCell(b2World* world, const b2AABB& box) {
  // One point is 1/32 m, so the right edge at 477 points lies at 14.90625 m.
  constexpr float kLeft = kFieldLeft * kMetresPerPoint;
  constexpr float kRight = kFieldRight * kMetresPerPoint;
  constexpr float kFloor = kFieldFloor * kMetresPerPoint;
  constexpr float kCeiling = kFieldCeiling * kMetresPerPoint;
  // A box that exactly touches an edge of the field still counts as inside.
  if (box.lowerBound.x < kLeft || box.upperBound.x > kRight || box.lowerBound.y < kFloor ||
      box.upperBound.y > kCeiling)
    return false;
  for (b2Body* body = world->GetBodyList(); body; body = body->GetNext()) {
    for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
      // GetAABB needs an existing child, so a shape without one must be skipped first.
      if (fixture->GetShape()->GetChildCount() < 1) continue;
      const b2AABB& other = fixture->GetAABB(0);
      // The comparisons are strict, so boxes that share an edge are not apart. Box2D's bounds also
      // include a polygon's thin skin, so neighbours need a small gap.
      const bool apart =
          box.upperBound.x < other.lowerBound.x || other.upperBound.x < box.lowerBound.x ||
          box.upperBound.y < other.lowerBound.y || other.upperBound.y < box.lowerBound.y;
      if (!apart) return false;
    }
  }
  return true;
}

}  // namespace

b2Body* addSensorBox(b2World* world, std::list<b2Body*>* list, float x, float y, float halfWidth,
                     float halfHeight, const CollisionFilter& filter, const b2Vec2& velocity) {
  // Box2D cannot create bodies during a step. Writing !(halfWidth > 0) rejects NaN as well as zero
  // and negative sizes.
  if (!world || !list || world->IsLocked() || !(halfWidth > 0) || !(halfHeight > 0)) return nullptr;
  b2BodyDef def;
  def.type = b2_dynamicBody;
  def.position.Set((x + kSpawnShiftX) * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = world->CreateBody(&def);
  if (!body) return nullptr;
  b2PolygonShape box;
  box.SetAsBox(halfWidth * kMetresPerPoint, halfHeight * kMetresPerPoint);
  if (!addFixture(body, box, kSmoothMaterial, filter, true)) {
    // Without its fixture the body would stay in the world unlisted, so it is destroyed before
    // returning.
    world->DestroyBody(body);
    return nullptr;
  }
  body->SetLinearVelocity(velocity);
  list->push_back(body);
  return body;
}

b2Body* addStaticBox(b2World* world, float x, float y, float halfWidth, float halfHeight,
                     const CollisionFilter& filter) {
  // A NaN position would pass the field's bounds test, because every comparison with it is false.
  if (!world || !std::isfinite(x) || !std::isfinite(y) || !(halfWidth > 0) || !(halfHeight > 0))
    return nullptr;
  b2AABB box;
  box.lowerBound.Set((x - halfWidth) * kMetresPerPoint, (y - halfHeight) * kMetresPerPoint);
  box.upperBound.Set((x + halfWidth) * kMetresPerPoint, (y + halfHeight) * kMetresPerPoint);
  if (!isFreeCell(world, box)) return nullptr;

  b2BodyDef def;
  def.type = b2_staticBody;
  def.position.Set(x * kMetresPerPoint, y * kMetresPerPoint);
  b2Body* body = world->CreateBody(&def);
  b2PolygonShape shape;
  shape.SetAsBox(halfWidth * kMetresPerPoint, halfHeight * kMetresPerPoint);
  addFixture(body, shape, kSmoothMaterial, filter);
  return body;
}

void scaleToSize(engine::Node* node, float width, float height) {
  const engine::Size& size = node->getContentSize();
  // Each axis is scaled by itself: a 40 x 20 node fitted to 60 x 20 gets scales 1.5 and 1.
  node->setScale(size.width > 0 ? width / size.width : 1,
                 size.height > 0 ? height / size.height : 1);
}

void placeSprite(engine::Node* sprite, float x, float y, float width, float height) {
  sprite->setOpacity(255);
  sprite->setPosition(x, y);
  scaleToSize(sprite, width, height);
}

}  // namespace selvo
