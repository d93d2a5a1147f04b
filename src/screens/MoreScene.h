// The more-games screen: the maker's other games from the more-games document.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class MoreScene : public KvLayer {
 public:
  static engine::Scene* scene();
  static MoreScene* create();
  bool init() override;

 protected:
  MoreScene() = default;
};
