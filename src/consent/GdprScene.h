// The GDPR consent screen for players in the EU and EEA.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

class GdprScene : public KvLayer {
 public:
  static engine::Scene* scene();
  static GdprScene* create();
  bool init() override;

 protected:
  GdprScene() = default;
};
