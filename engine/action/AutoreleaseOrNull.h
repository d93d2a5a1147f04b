// The last step of every action's create(): hand the new object to the autorelease pool,
// or free it and give null when its arguments were bad.
#pragma once

namespace engine {

template <typename T>
T* autoreleaseOrNull(T* object, bool ok) {
  if (!ok) {
    object->release();
    return nullptr;
  }
  object->autorelease();
  return object;
}

}  // namespace engine
