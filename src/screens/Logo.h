// The splash screen: the maker's mark for three seconds, then the title or the more-games screen.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

namespace selvo {

class Logo : public KvLayer {
 public:
  static engine::Scene* scene();
  static Logo* create();
  bool init() override;

 protected:
  Logo() = default;
};

}  // namespace selvo
