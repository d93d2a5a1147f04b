// Reference counting for every engine object. An object starts with one reference;
// autorelease() hands that reference to the pool, which drops it at the end of the frame.
#pragma once

namespace engine {

class Ref {
 public:
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  virtual ~Ref();

  void retain();
  void release();
  Ref* autorelease();
  unsigned getReferenceCount() const { return referenceCount_; }

 protected:
  Ref() = default;

 private:
  unsigned referenceCount_ = 1;
};

// Member callback of the scheduler: a timer handed the seconds since it last fired.
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(SELECTOR) static_cast<engine::SEL_SCHEDULE>(&SELECTOR)

template <typename T>
void safeRelease(T*& p) {
  if (p) {
    p->release();
    p = nullptr;
  }
}

}  // namespace engine
