// The phase of a touch on a button, and the signature of the owner's click handler:
// (sender, touch, phase, the sender's tag, whether the touch point is inside the
// sender) -> for CLICK_EVENT_BEGAN, true claims the touch.
#pragma once

#include "engine/base/Ref.h"

namespace engine {
class Touch;
}

enum tagCLICK_EVENT_ID {
  CLICK_EVENT_BEGAN = 0,
  CLICK_EVENT_MOVED = 1,
  CLICK_EVENT_ENDED = 2,
};

using SEL_CLICK = bool (engine::Ref::*)(engine::Ref* sender, engine::Touch* touch,
                                        tagCLICK_EVENT_ID id, int tag, bool inside);
#define click_selector(SELECTOR) static_cast<SEL_CLICK>(&SELECTOR)
