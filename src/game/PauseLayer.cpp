#include "game/PauseLayer.h"

namespace selvo {

PauseLayer* PauseLayer::create() {
  auto* layer = new PauseLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PauseLayer::init() { return KvLayer::init(engine::Color4B(0, 0, 0, 128)); }

bool PauseLayer::OnClick_Sound(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
bool PauseLayer::OnClick_Menu(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
bool PauseLayer::OnClick_Retry(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
bool PauseLayer::OnClick_Continue(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID, int, bool) {
  return false;
}
void PauseLayer::popCancel() {}
void PauseLayer::OnClick_Hide_End() {}
void PauseLayer::gameRetry() {}

}  // namespace selvo
