// Plane geometry of a round ball against the field's upright boxes, in metres: how deep
// it sits inside one and the way out, the direction a surface faces it, and turns of a
// direction. Shared by the ball's course rules and the play-quality run.
#pragma once

#include <box2d/box2d.h>

namespace selvo {

// An upright box: centre and half-size.
struct UprightBox {
  b2Vec2 centre;
  b2Vec2 half;
};

// The box of a body's first polygon fixture (blocks, fixed blocks, the paddle); false for
// a body without one.
bool uprightBoxOf(const b2Body* body, UprightBox* box);

// How far a ball of radius r centred at c reaches into box (0 when apart), and the unit
// direction that takes it out the shortest way.
float depthInBox(const b2Vec2& c, float r, const UprightBox& box, b2Vec2* wayOut);

// The unit normal of the box's face nearest to c, pointing towards c.
b2Vec2 boxNormalTowards(const UprightBox& box, const b2Vec2& c);

// v with at least share of its length upwards or downwards and the same length; a v with
// no vertical part at all is sent downwards.
b2Vec2 withVerticalShare(const b2Vec2& v, float share);

// v with at least share of its length to the side and the same length; a v with no
// sideways part at all is sent towards the side middleSign gives (+1 right, -1 left).
b2Vec2 withSidewaysShare(const b2Vec2& v, float share, float middleSign);

// Unit direction d turned by radians (counter-clockwise when positive).
b2Vec2 turned(const b2Vec2& d, float radians);

// Unit direction d turned towards unit direction to by at most radians.
b2Vec2 turnedTowards(const b2Vec2& d, const b2Vec2& to, float radians);

}  // namespace selvo
