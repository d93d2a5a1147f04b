// A short message drawn over the running scene for about two seconds, the way the
// phone's toasts look: white text on a dark rounded strip near the bottom.
#pragma once

#include <string>

#include "engine/base/Ref.h"

namespace engine {
class Node;
}

namespace selvo {

class ToastOverlay : public engine::Ref {
 public:
  static constexpr float kShowSeconds = 2.0f;

  ToastOverlay() = default;
  ~ToastOverlay() override;

  // Replaces a toast that is still showing.
  void show(const std::string& message);
  bool isShowing() const { return m_node != nullptr; }

 private:
  void hide(float dt);

  engine::Node* m_node = nullptr;
};

}  // namespace selvo
