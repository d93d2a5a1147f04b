// The main menu: modes, battle, side panel, option panel, quit question.
#pragma once

#include "battle/KvPlayGameListener.h"
#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

namespace selvo {

class TitleScene : public KvLayer, public KvPlayGameListener {
 public:
  static engine::Scene* scene();
  static TitleScene* create();
  bool init() override;

 protected:
  TitleScene() = default;
};

}  // namespace selvo
