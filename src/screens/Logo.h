// The splash screen: the maker's mark for three seconds, then the more-games screen
// when it is ready and allowed, else the title with a slide-in from the right.
#pragma once

#include "ui/KvLayer.h"

namespace engine {
class Scene;
}

namespace selvo {

class Logo : public KvLayer {
 public:
  static constexpr float kTickSeconds = 1.0f;
  static constexpr int kLeaveTick = 3;
  static constexpr float kTransitionSeconds = 0.5f;
  // Players who started fewer times never see the more-games screen from here.
  static constexpr int kMoreMinPlayCount = 2;

  static engine::Scene* scene();
  static Logo* create();
  bool init() override;

  void logoTick(float dt);
  int getTickCount() const { return m_tickCount; }

 protected:
  Logo() = default;

 private:
  bool shouldShowMoreGames() const;

  int m_tickCount = 0;
};

}  // namespace selvo
