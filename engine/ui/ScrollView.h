// A view port onto a larger inner container that the player drags. Children added to
// the scroll view go into the container; drawing is clipped to the view port. The
// container moves within its bounds (past them, with resistance, when bounce is on),
// keeps gliding after a release with inertia and eases back to the nearest bound after
// a bounce. Container positions are its lower-left corner in the view's space: the top
// of the content shows at y = viewHeight - innerHeight, the bottom at y = 0.
#pragma once

#include <functional>

#include "engine/scene/Layer.h"

namespace engine {

class Event;
class EventListenerTouchOneByOne;
class Touch;

namespace ui {

class ScrollView : public Layer {
 public:
  enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
  enum class EventType {
    SCROLL_TO_TOP,
    SCROLL_TO_BOTTOM,
    SCROLL_TO_LEFT,
    SCROLL_TO_RIGHT,
    SCROLLING,
    BOUNCE_TOP,
    BOUNCE_BOTTOM,
    BOUNCE_LEFT,
    BOUNCE_RIGHT,
    CONTAINER_MOVED,
    AUTOSCROLL_ENDED,
  };
  using Callback = std::function<void(Ref*, EventType)>;

  // A vertical view port the size of the design area, touch enabled.
  static ScrollView* create();
  bool init() override;
  ~ScrollView() override;

  void setDirection(Direction direction);
  Direction getDirection() const { return direction_; }
  // The view port. The inner container is never smaller than it.
  void setContentSize(const Size& size) override;
  // Keeps the top edge of the content where it is, within the bounds.
  void setInnerContainerSize(const Size& size);
  const Size& getInnerContainerSize() const;
  Node* getInnerContainer() const { return container_; }
  // Placed within the bounds.
  void setInnerContainerPosition(const Vec2& position);
  const Vec2& getInnerContainerPosition() const;

  void jumpToTop();
  void jumpToBottom();
  void jumpToLeft();
  void jumpToRight();
  // 0 shows the top of the content, 100 its bottom.
  void jumpToPercentVertical(float percent);
  // 0 shows the left edge of the content, 100 its right edge.
  void jumpToPercentHorizontal(float percent);
  // Over `seconds`; attenuated slows down towards the end. Zero seconds jumps.
  void scrollToTop(float seconds, bool attenuated);
  void scrollToBottom(float seconds, bool attenuated);
  void scrollToPercentVertical(float percent, float seconds, bool attenuated);
  void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
  void stopAutoScroll();
  bool isAutoScrolling() const { return autoScrolling_; }
  bool isDragging() const { return dragging_; }

  void setBounceEnabled(bool on) { bounceEnabled_ = on; }
  bool isBounceEnabled() const { return bounceEnabled_; }
  void setInertiaScrollEnabled(bool on) { inertiaEnabled_ = on; }
  bool isInertiaScrollEnabled() const { return inertiaEnabled_; }
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return touchEnabled_; }
  void setSwallowTouches(bool swallow);
  bool isSwallowTouches() const;
  void setScrollBarEnabled(bool on) { scrollBarEnabled_ = on; }
  bool isScrollBarEnabled() const { return scrollBarEnabled_; }
  void setClippingEnabled(bool on) { clippingEnabled_ = on; }
  bool isClippingEnabled() const { return clippingEnabled_; }
  // The one callback for scroll events; a later call replaces it.
  void addEventListener(const Callback& callback) { callback_ = callback; }

  // Children go into the inner container.
  void addChild(Node* child) override;
  void addChild(Node* child, int localZOrder) override;
  void addChild(Node* child, int localZOrder, int tag) override;
  void addChild(Node* child, int localZOrder, const std::string& name) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren() override;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // The touch listener's handlers; a subclass may interpose.
  virtual bool onTouchBegan(Touch* touch, Event* event);
  virtual void onTouchMoved(Touch* touch, Event* event);
  virtual void onTouchEnded(Touch* touch, Event* event);
  virtual void onTouchCancelled(Touch* touch, Event* event);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void visit(Renderer& renderer, const AffineTransform& parentTransform,
             uint32_t parentFlags) override;

 protected:
  ScrollView();

 private:
  struct Bounds {
    float minX, maxX, minY, maxY;
  };

  Bounds bounds() const;
  Vec2 clampToBounds(const Vec2& p) const;
  bool outOfBounds(const Vec2& p) const;
  bool movesX() const;
  bool movesY() const;
  // Moves the container and reports what it reached.
  void placeContainer(const Vec2& position, bool scrolling);
  void dragBy(const Vec2& delta);
  void endDrag();
  void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
  void startBounceBack();
  void stepInertia(float dt);
  void stepAutoScroll(float dt);
  void notify(EventType type);
  bool visibleInTree() const;
  void drawScrollBars(Renderer& renderer, const AffineTransform& transform);

  Node* container_ = nullptr;
  EventListenerTouchOneByOne* listener_ = nullptr;
  Direction direction_ = Direction::VERTICAL;
  bool bounceEnabled_ = false;
  bool inertiaEnabled_ = true;
  bool touchEnabled_ = true;
  bool scrollBarEnabled_ = true;
  bool clippingEnabled_ = true;
  Callback callback_;

  bool dragging_ = false;
  int touchId_ = -1;
  // Container movement of the drag since the last frame, and the smoothed speed.
  Vec2 pendingDrag_;
  Vec2 velocity_;
  bool gliding_ = false;

  bool autoScrolling_ = false;
  Vec2 autoStart_;
  Vec2 autoTarget_;
  float autoDuration_ = 0;
  float autoElapsed_ = 0;
  bool autoAttenuated_ = false;

  // Edges the container touched at its last move, so each reach is told once.
  bool atTop_ = false;
  bool atBottom_ = false;
  bool atLeft_ = false;
  bool atRight_ = false;
  // Seconds since the container last scrolled; the bars fade out after a while.
  float idleTime_ = 0;
};

}  // namespace ui
}  // namespace engine
