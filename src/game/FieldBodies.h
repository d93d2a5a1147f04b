// Bodies of the play field made from the tuning table's shapes, and the fit of a sprite
// to its body. Coordinates are points; the bodies take metres.
#pragma once

#include <box2d/box2d.h>

#include <list>

#include "game/PlayTuning.h"

namespace engine {
class Node;
}

namespace selvo {

// A dynamic sensor box (an item box or a bullet) centred kSpawnShiftX right of x, moving
// at velocity, appended to list; null without a list, while the world is stepping or for
// an empty box.
b2Body* addSensorBox(b2World* world, std::list<b2Body*>* list, float x, float y, float halfWidth,
                     float halfHeight, const CollisionFilter& filter, const b2Vec2& velocity);
// A static box (a block) centred at (x, y); null when it would leave the field or overlap
// another fixture.
b2Body* addStaticBox(b2World* world, float x, float y, float halfWidth, float halfHeight,
                     const CollisionFilter& filter);

// Scales a node so that it covers width x height points; an empty node keeps scale 1.
void scaleToSize(engine::Node* node, float width, float height);
// Shown at (x, y), scaled to width x height.
void placeSprite(engine::Node* sprite, float x, float y, float width, float height);

}  // namespace selvo
