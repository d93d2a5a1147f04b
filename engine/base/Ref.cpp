/*
 * Counts references and deletes an object when its last one is released. The pool owes one release
 * for each time an object was added, and clear pays them all.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>

#include "engine/base/AutoreleasePool.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++referenceCount_; }

void Ref::release() {
  assert(referenceCount_ > 0);
  if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
  AutoreleasePool::getInstance().addObject(this);
  return this;
}

AutoreleasePool& AutoreleasePool::getInstance() {
  static AutoreleasePool pool;
  return pool;
}

void AutoreleasePool::addObject(Ref* object) { objects_.push_back(object); }

void AutoreleasePool::clear() {
  while (!objects_.empty()) {
    std::vector<Ref*> drained;
    // Releasing can run destructors that add objects, so the loop walks a detached list and then
    // looks again.
    drained.swap(objects_);
    for (Ref* object : drained) object->release();
  }
}

bool AutoreleasePool::contains(const Ref* object) const {
  return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
