// The stage select: 500 stages on a winding path in a scroll view.
#pragma once

#include "battle/KvPlayGameListener.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

namespace selvo {

class StageScene : public KvLayer, public KvPlayGameListener {
 public:
  static engine::Scene* scene();
  static StageScene* create();
  bool init() override;

 protected:
  StageScene() = default;
};

}  // namespace selvo
