/*
 * Copies one material and one filter into a Box2D fixture definition and creates the fixture from
 * it.
 */
#include "game/PhysicsFixtures.h"

namespace selvo {

b2Fixture* addFixture(b2Body* body, const b2Shape& shape, const FixtureMaterial& material,
                      const CollisionFilter& filter, bool sensor) {
  b2FixtureDef def;
  // Box2D clones the shape, so callers may pass a local one.
  def.shape = &shape;
  def.friction = material.friction;
  def.restitution = material.restitution;
  def.density = material.density;
  def.isSensor = sensor;
  def.filter.categoryBits = filter.category;
  def.filter.maskBits = filter.mask;
  return body->CreateFixture(&def);
}

}  // namespace selvo
