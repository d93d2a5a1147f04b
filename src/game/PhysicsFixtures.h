// Fixtures of the play field's bodies, made from one material and one collision filter of
// the tuning table.
#pragma once

#include <box2d/box2d.h>

#include "game/PlayTuning.h"

namespace selvo {

// A fixture of shape on body with the material and filter; null when Box2D refuses it.
b2Fixture* addFixture(b2Body* body, const b2Shape& shape, const FixtureMaterial& material,
                      const CollisionFilter& filter, bool sensor = false);

}  // namespace selvo
