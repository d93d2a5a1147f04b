// A block field whose contact callbacks a test calls itself, each inside a world step as
// Box2D would call it.
#pragma once

#include <box2d/box2d.h>

#include "tests/game/BlockFieldFixture.h"

namespace blockfield {

class ContactFixture : public BlockFieldFixture {
 protected:
  static b2Fixture* fixture(b2Body* body) { return body->GetFixtureList(); }
  void endContact(b2Body* a, b2Body* b) {
    play->runInStep([&] {
      TestContact contact(fixture(a), fixture(b));
      play->EndContact(&contact);
    });
  }
  void beginContact(b2Body* a, b2Body* b) {
    play->runInStep([&] {
      TestContact contact(fixture(a), fixture(b));
      play->BeginContact(&contact);
    });
  }
};

}  // namespace blockfield
