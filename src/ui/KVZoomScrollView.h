// The stage list's scroll view. Buttons swallow the touches they claim, so the plain
// scroll view, which sits below its content in the touch order, would never see a drag
// that starts on one. This view also listens on a layer above its content, without
// swallowing, and drives its scrolling from there; the button under the finger still
// gets the touch and decides for itself whether it was a tap.
#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Layer;
class Touch;
}  // namespace engine

class KVZoomScrollView : public engine::ui::ScrollView {
 public:
  static constexpr int kTouchLayerZ = 100;

  static KVZoomScrollView* create();
  bool init() override;

  virtual bool onTouchBegan_zoom(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved_zoom(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded_zoom(engine::Touch* touch, engine::Event* event);
  virtual void ccTouchCancelled_zoom(engine::Touch* touch, engine::Event* event);
  virtual void setOriginSize(const engine::Size& size);

  // The first size given is also kept as the origin size.
  void setInnerContainerSize(const engine::Size& size);
  const engine::Size& getOriginSize() const { return m_originSize; }
  size_t getTrackedTouchCount() const { return m_touches.size(); }

  // The scroll view's own listener only swallows what the forwarding side took, so
  // layers beneath never see it; the forwarding side alone moves the content.
  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
  void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
  void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

  void onExit() override;

 protected:
  KVZoomScrollView() = default;
  ~KVZoomScrollView() override;

 private:
  bool isTracked(const engine::Touch* touch) const;
  bool untrack(const engine::Touch* touch);
  bool startsInside(const engine::Touch* touch) const;

  // Compared only, never followed: the dispatcher owns the touches.
  std::vector<const engine::Touch*> m_touches;
  engine::EventListenerTouchOneByOne* m_forwardListener = nullptr;
  engine::Layer* m_touchLayer = nullptr;
  engine::Size m_originSize;
  bool m_originRecorded = false;
};
