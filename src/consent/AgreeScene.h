// The terms agreement screen for Korean players: two texts, two check boxes.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class AgreeScene : public KvLayer {
 public:
  static engine::Scene* scene();
  static AgreeScene* create();
  bool init() override;

 protected:
  AgreeScene() = default;
};
