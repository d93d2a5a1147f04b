// Units of the play field, the collision filter of every body kind and the materials. A contact
// happens only when each side's mask holds the other's category.
#pragma once

#include <box2d/box2d.h>

#include <cstdint>

namespace selvo {

constexpr float kPointsPerMetre = 32.0f;
constexpr float kMetresPerPoint = 0.03125f;

// The field, in points.
constexpr float kFieldLeft = 3;
constexpr float kFieldRight = 477;
constexpr float kFieldFloor = 0;
constexpr float kFieldCeiling = 641;
constexpr float kDeadLineTop = 21;

struct CollisionFilter {
  uint16_t category;
  uint16_t mask;
};

constexpr CollisionFilter kWallFilter{0x1000, 0x003A};
constexpr CollisionFilter kDeadLineFilter{0x0100, 0x005A};
constexpr CollisionFilter kBallFilter{0x0008, 0x1154};
constexpr CollisionFilter kPaddleFilter{0x0010, 0x100A};
constexpr CollisionFilter kBlockFilter{0x0004, 0x0028};
constexpr CollisionFilter kFixedBlockFilter{0x1000, 0x003A};
constexpr CollisionFilter kItemFilter{0x0002, 0x1110};
constexpr CollisionFilter kBulletFilter{0x0020, 0x1004};

struct FixtureMaterial {
  float friction;
  float restitution;
  float density;
};

// Walls, dead line, blocks, items and bullets slide; the ball and the paddle grip.
constexpr FixtureMaterial kSmoothMaterial{0, 0.98f, 1};
constexpr FixtureMaterial kGripMaterial{0.9f, 0.98f, 1};

// A fixture of shape on body with the material and filter; null when Box2D refuses it.
b2Fixture* addFixture(b2Body* body, const b2Shape& shape, const FixtureMaterial& material,
                      const CollisionFilter& filter, bool sensor = false);

}  // namespace selvo
