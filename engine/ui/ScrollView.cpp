/*
 * Scrolls a container node, which holds the children, inside a clipped view. Finger drags, glides,
 * timed scrolls and jumps all end in placeContainer, which moves the container and sends the
 * events. Touch handlers move the content at once, while update measures the drag speed and
 * advances a glide or a timed scroll. Y grows upwards, so the top of the content shows at the
 * lowest container y and the bottom at y = 0. Drags and glides may leave the bounds when bouncing
 * is enabled, and a timed scroll then brings the content back.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace ui {

namespace {

// Past a bound the content follows the finger at this fraction of its movement.
constexpr float kOverscrollResistance = 0.5f;
// Weight of the newest frame in the smoothed drag speed.
constexpr float kVelocitySmoothing = 0.6f;
// Points a second: a release faster than this glides on, a glide slower than the stop
// speed ends.
constexpr float kMinGlideSpeed = 30;
constexpr float kStopGlideSpeed = 10;
// Exponential slow-down of a glide per second, inside and past the bounds.
constexpr float kGlideFriction = 3.5f;
constexpr float kOverscrollFriction = 25;
constexpr float kBounceBackSeconds = 0.3f;
constexpr float kBarWidth = 4;
constexpr float kBarMargin = 2;
constexpr float kBarMinLength = 16;
constexpr float kBarShowSeconds = 0.6f;
constexpr float kBarFadeSeconds = 0.4f;
constexpr Color4B kBarColour{128, 128, 128, 160};

float clampPercent(float percent) { return std::clamp(percent, 0.0f, 100.0f); }

}  // namespace

ScrollView::ScrollView() {
  // Unlike a plain layer it is placed by its anchor point, which starts at the corner.
  ignoreAnchor_ = false;
  anchorPoint_ = Vec2(0, 0);
  // Counts as idle long enough for the bars to have faded, so they stay hidden until the first
  // scroll.
  idleTime_ = kBarShowSeconds + kBarFadeSeconds;
}

ScrollView* ScrollView::create() {
  auto* view = new ScrollView();
  if (view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

ScrollView::~ScrollView() {
  safeRelease(listener_);
  safeRelease(container_);
}

bool ScrollView::init() {
  if (!Layer::init()) return false;
  container_ = Node::create();
  container_->retain();
  container_->setContentSize(contentSize_);
  // The qualified call is needed, because this class's own addChild would put the container into
  // itself.
  Node::addChild(container_, 0);

  listener_ = EventListenerTouchOneByOne::create();
  listener_->retain();
  listener_->setSwallowTouches(true);
  // The callbacks capture a bare pointer, so the listener does not keep the view alive.
  listener_->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
  listener_->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
  listener_->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
  listener_->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
  if (EventDispatcher* dispatcher = getEventDispatcher())
    dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
  // Places the container where it already is: nothing moves and no event is sent, but the four
  // edge flags get their first values.
  placeContainer(container_->getPosition(), false);
  return true;
}

void ScrollView::setDirection(Direction direction) { direction_ = direction; }

void ScrollView::setContentSize(const Size& size) {
  const float oldHeight = contentSize_.height;
  Layer::setContentSize(size);
  // The size may be set before init has created the container.
  if (!container_) return;
  // The content keeps its distance from the top of the view.
  Vec2 p = container_->getPosition();
  // With content 300 high, a view growing from 100 to 150 moves the top position from -200 to
  // -150, which is exactly the new lower bound.
  p.y += contentSize_.height - oldHeight;
  container_->setPosition(p);
  // Runs the size through the minimum again, since a larger view may need a larger container, and
  // clamps the shifted position.
  setInnerContainerSize(container_->getContentSize());
}

// The container is never smaller than the view, which keeps the lower bounds at or below 0. Its
// top edge stays in place: in a view of 100, growing from 300 to 500 at y = -200 gives -400, still
// the top.
void ScrollView::setInnerContainerSize(const Size& size) {
  const Size old = container_->getContentSize();
  const Size inner(std::max(size.width, contentSize_.width),
                   std::max(size.height, contentSize_.height));
  container_->setContentSize(inner);
  Vec2 p = container_->getPosition();
  p.y += old.height - inner.height;
  placeContainer(clampToBounds(p), false);
}

const Size& ScrollView::getInnerContainerSize() const { return container_->getContentSize(); }

void ScrollView::setInnerContainerPosition(const Vec2& position) {
  placeContainer(clampToBounds(position), false);
}

const Vec2& ScrollView::getInnerContainerPosition() const { return container_->getPosition(); }

// Range of container positions that leave no gap in the view. A view 100 high with content 300
// high allows y from -200 (top) to 0 (bottom); content that fits allows only 0.
ScrollView::Bounds ScrollView::bounds() const {
  const Size& inner = container_->getContentSize();
  return {std::min(0.0f, contentSize_.width - inner.width), 0,
          std::min(0.0f, contentSize_.height - inner.height), 0};
}

Vec2 ScrollView::clampToBounds(const Vec2& p) const {
  const Bounds b = bounds();
  return {std::clamp(p.x, b.minX, b.maxX), std::clamp(p.y, b.minY, b.maxY)};
}

bool ScrollView::outOfBounds(const Vec2& p) const { return clampToBounds(p) != p; }

bool ScrollView::movesX() const {
  return direction_ == Direction::HORIZONTAL || direction_ == Direction::BOTH;
}

bool ScrollView::movesY() const {
  return direction_ == Direction::VERTICAL || direction_ == Direction::BOTH;
}

// An edge event is sent only when a move reaches an edge the container was not at before; resting
// there or moving further past it stays silent. The flags are updated even without a move, so a
// resize changes them quietly. Only moves marked as scrolling send SCROLLING and bring the bars
// back.
void ScrollView::placeContainer(const Vec2& position, bool scrolling) {
  const bool moved = position != container_->getPosition();
  if (moved) {
    container_->setPosition(position);
    if (scrolling) {
      idleTime_ = 0;
      notify(EventType::SCROLLING);
    }
    notify(EventType::CONTAINER_MOVED);
  }
  // Read after the events above, because a callback may have moved or resized the content.
  const Bounds b = bounds();
  const Vec2& p = container_->getPosition();
  auto edge = [&](bool reached, bool& flag, EventType type) {
    if (reached && !flag && moved) notify(type);
    flag = reached;
  };
  edge(p.y <= b.minY, atTop_, EventType::SCROLL_TO_TOP);
  edge(p.y >= b.maxY, atBottom_, EventType::SCROLL_TO_BOTTOM);
  edge(p.x >= b.maxX, atLeft_, EventType::SCROLL_TO_LEFT);
  edge(p.x <= b.minX, atRight_, EventType::SCROLL_TO_RIGHT);
}

void ScrollView::jumpToTop() { jumpToPercentVertical(0); }
void ScrollView::jumpToBottom() { jumpToPercentVertical(100); }
void ScrollView::jumpToLeft() { jumpToPercentHorizontal(0); }
void ScrollView::jumpToRight() { jumpToPercentHorizontal(100); }

void ScrollView::jumpToPercentVertical(float percent) {
  stopAutoScroll();
  const Vec2& p = container_->getPosition();
  // Percent counts from the top while y counts from the bottom, hence the inversion: with a lower
  // bound of -200, 25 percent gives -150.
  placeContainer(clampToBounds({p.x, bounds().minY * (1 - clampPercent(percent) / 100)}), false);
}

void ScrollView::jumpToPercentHorizontal(float percent) {
  stopAutoScroll();
  const Vec2& p = container_->getPosition();
  // No inversion is needed here, as x = 0 is the left edge: with a lower bound of -200, 25 percent
  // gives -50.
  placeContainer(clampToBounds({bounds().minX * clampPercent(percent) / 100, p.y}), false);
}

void ScrollView::scrollToTop(float seconds, bool attenuated) {
  scrollToPercentVertical(0, seconds, attenuated);
}

void ScrollView::scrollToBottom(float seconds, bool attenuated) {
  scrollToPercentVertical(100, seconds, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
  const Vec2& p = container_->getPosition();
  // The target is worked out once, at the start; content resized during the scroll does not change
  // it.
  startAutoScroll({p.x, bounds().minY * (1 - clampPercent(percent) / 100)}, seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
  const Vec2& p = container_->getPosition();
  startAutoScroll({bounds().minX * clampPercent(percent) / 100, p.y}, seconds, attenuated);
}

void ScrollView::stopAutoScroll() {
  autoScrolling_ = false;
  gliding_ = false;
  velocity_ = Vec2();
}

// Replaces any glide or scroll in progress. With a positive duration nothing moves yet, as update
// does the steps; otherwise the content goes to the target at once and AUTOSCROLL_ENDED is not
// sent.
void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
  stopAutoScroll();
  const Vec2 end = clampToBounds(target);
  if (seconds <= 0) {
    placeContainer(end, true);
    return;
  }
  autoStart_ = container_->getPosition();
  autoTarget_ = end;
  autoDuration_ = seconds;
  autoElapsed_ = 0;
  autoAttenuated_ = attenuated;
  autoScrolling_ = true;
}

void ScrollView::startBounceBack() {
  // A copy, so the comparisons below still see the overshoot even if a callback moves the
  // container.
  const Vec2 p = container_->getPosition();
  if (!outOfBounds(p)) return;
  const Bounds b = bounds();
  // The current position serves as target because startAutoScroll clamps it to the nearest point
  // in bounds. It starts before the events, so a callback can replace it with a scroll of its own.
  startAutoScroll(p, kBounceBackSeconds, true);
  if (p.y < b.minY) notify(EventType::BOUNCE_TOP);
  if (p.y > b.maxY) notify(EventType::BOUNCE_BOTTOM);
  if (p.x > b.maxX) notify(EventType::BOUNCE_LEFT);
  if (p.x < b.minX) notify(EventType::BOUNCE_RIGHT);
}

void ScrollView::setTouchEnabled(bool on) {
  touchEnabled_ = on;
  if (listener_) listener_->setEnabled(on);
  // A disabled listener would not report the end of the touch, so the drag is closed here.
  if (!on && dragging_) endDrag();
}

void ScrollView::setSwallowTouches(bool swallow) {
  if (listener_) listener_->setSwallowTouches(swallow);
}

bool ScrollView::isSwallowTouches() const { return listener_ && listener_->isSwallowTouches(); }

void ScrollView::addChild(Node* child) { container_->addChild(child); }
void ScrollView::addChild(Node* child, int localZOrder) {
  container_->addChild(child, localZOrder);
}
void ScrollView::addChild(Node* child, int localZOrder, int tag) {
  container_->addChild(child, localZOrder, tag);
}
void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
  container_->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  // The container itself cannot be removed, since nearly every method relies on it.
  if (child == container_) return;
  container_->removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() { container_->removeAllChildren(); }

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
  container_->removeAllChildrenWithCleanup(cleanup);
}

// A view whose own flag is set is still hidden when a parent is, so the whole chain is checked.
bool ScrollView::visibleInTree() const {
  for (const Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool ScrollView::onTouchBegan(Touch* touch, Event*) {
  // One finger drags at a time; a second touch is refused until the first has ended.
  if (!touch || !touchEnabled_ || dragging_ || !running_ || !visibleInTree()) return false;
  const Vec2 p = convertToNodeSpace(touch->getLocation());
  if (!Rect(0, 0, contentSize_.width, contentSize_.height).containsPoint(p)) return false;
  // Touching the content halts a glide or a timed scroll. If this catches a bounce halfway,
  // endDrag starts it again on release.
  stopAutoScroll();
  dragging_ = true;
  touchId_ = touch->getId();
  pendingDrag_ = Vec2();
  return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event*) {
  if (!touch || !dragging_ || touch->getId() != touchId_) return;
  // Both points are converted, so the movement is in the view's own units even when the view or a
  // parent is scaled or rotated.
  dragBy(convertToNodeSpace(touch->getLocation()) -
         convertToNodeSpace(touch->getPreviousLocation()));
}

void ScrollView::onTouchEnded(Touch* touch, Event*) {
  if (!touch || !dragging_ || touch->getId() != touchId_) return;
  endDrag();
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) { onTouchEnded(touch, event); }

void ScrollView::dragBy(const Vec2& delta) {
  const Vec2 d(movesX() ? delta.x : 0, movesY() ? delta.y : 0);
  if (d == Vec2()) return;
  const Vec2 from = container_->getPosition();
  Vec2 to = from + d;
  if (bounceEnabled_) {
    const Bounds b = bounds();
    // The whole step is shortened when it would end outside. At the top position of -200, pulling
    // 10 further down moves the content to -205.
    if (to.x < b.minX || to.x > b.maxX) to.x = from.x + d.x * kOverscrollResistance;
    if (to.y < b.minY || to.y > b.maxY) to.y = from.y + d.y * kOverscrollResistance;
  } else {
    to = clampToBounds(to);
  }
  // Adds up what the content really moved, after resistance or clamping, since several touch moves
  // can arrive before the next update.
  pendingDrag_ += to - from;
  placeContainer(to, true);
}

void ScrollView::endDrag() {
  dragging_ = false;
  touchId_ = -1;
  pendingDrag_ = Vec2();
  // Outside the bounds, returning takes precedence over gliding, and starting the bounce also
  // clears the speed.
  if (bounceEnabled_ && outOfBounds(container_->getPosition())) {
    startBounceBack();
    return;
  }
  // Uses the speed smoothed by the last update, so a release within the same frame as the touch
  // does not glide.
  gliding_ = inertiaEnabled_ && velocity_.length() > kMinGlideSpeed;
  if (!gliding_) velocity_ = Vec2();
}

void ScrollView::onEnter() {
  Layer::onEnter();
  scheduleUpdate();
}

void ScrollView::onExit() {
  unscheduleUpdate();
  if (dragging_) endDrag();
  // Must follow endDrag, which may just have started a glide or a bounce.
  stopAutoScroll();
  Layer::onExit();
}

void ScrollView::update(float dt) {
  // A zero step would divide by zero in the speed below.
  if (dt <= 0) return;
  if (dragging_) {
    // A speed of 100 with 10 points dragged in 0.02 seconds becomes 100 * 0.4 + 10 * 0.6 / 0.02 =
    // 340. A finger that holds still adds nothing, so the speed drops to 40 percent each frame and
    // pausing before the release prevents a glide.
    velocity_ = velocity_ * (1 - kVelocitySmoothing) + pendingDrag_ * (kVelocitySmoothing / dt);
    pendingDrag_ = Vec2();
  } else if (gliding_) {
    stepInertia(dt);
  } else if (autoScrolling_) {
    stepAutoScroll(dt);
  }
  // A finger resting on the content keeps the bars in view.
  if (!dragging_) idleTime_ += dt;
}

void ScrollView::stepInertia(float dt) {
  const Vec2 from = container_->getPosition();
  Vec2 to = from + velocity_ * dt;
  if (!bounceEnabled_) {
    const Vec2 clamped = clampToBounds(to);
    // Only the axis that hit its bound stops; the other one glides on.
    if (clamped.x != to.x) velocity_.x = 0;
    if (clamped.y != to.y) velocity_.y = 0;
    to = clamped;
  }
  const float friction = outOfBounds(to) ? kOverscrollFriction : kGlideFriction;
  // The exponential makes the slow-down depend on elapsed time and not on the frame rate. The
  // higher friction outside the bounds keeps the overshoot short.
  velocity_ = velocity_ * std::exp(-friction * dt);
  placeContainer(to, true);
  if (velocity_.length() >= kStopGlideSpeed) return;
  gliding_ = false;
  velocity_ = Vec2();
  // Does nothing when the glide ended inside the bounds.
  if (bounceEnabled_) startBounceBack();
}

void ScrollView::stepAutoScroll(float dt) {
  autoElapsed_ += dt;
  const float t = std::min(1.0f, autoElapsed_ / autoDuration_);
  // Cubic ease-out: after half the time 1 - 0.5 * 0.5 * 0.5 = 0.875 of the way is done.
  const float eased = autoAttenuated_ ? 1 - (1 - t) * (1 - t) * (1 - t) : t;
  placeContainer(autoStart_ + (autoTarget_ - autoStart_) * eased, true);
  if (t < 1) return;
  // Cleared before the event, so a callback can start the next scroll without having it cancelled
  // here.
  autoScrolling_ = false;
  notify(EventType::AUTOSCROLL_ENDED);
}

void ScrollView::notify(EventType type) {
  if (callback_) callback_(this, type);
}

void ScrollView::visit(Renderer& renderer, const AffineTransform& parentTransform,
                       uint32_t parentFlags) {
  if (!visible_) return;
  // Needed for the clip and the bars only; Layer::visit receives the parent's transform and
  // applies this node's own.
  const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  if (clippingEnabled_)
    renderer.pushClip(applyToRect(transform, Rect(0, 0, contentSize_.width, contentSize_.height)));
  Layer::visit(renderer, parentTransform, parentFlags);
  // Drawn after the content, so the bars lie on top of it, and before the clip is removed.
  drawScrollBars(renderer, transform);
  if (clippingEnabled_) renderer.popClip();
}

void ScrollView::drawScrollBars(Renderer& renderer, const AffineTransform& transform) {
  if (!scrollBarEnabled_ || idleTime_ >= kBarShowSeconds + kBarFadeSeconds) return;
  // Full strength for the first 0.6 seconds, then linear: after 0.8 idle seconds it is 0.5, which
  // gives alpha 80 at full opacity.
  const float fade =
      idleTime_ <= kBarShowSeconds ? 1 : 1 - (idleTime_ - kBarShowSeconds) / kBarFadeSeconds;
  const Color4B colour(kBarColour.r, kBarColour.g, kBarColour.b,
                       static_cast<uint8_t>(kBarColour.a * fade * displayedOpacity_ / 255));
  const Size& view = contentSize_;
  const Size& inner = container_->getContentSize();
  const Bounds b = bounds();
  const Vec2& p = container_->getPosition();
  // Besides hiding a needless bar, this makes the range between the bounds positive, so the
  // division below is valid.
  if (movesY() && inner.height > view.height) {
    // The bar takes the same share of the view as the view takes of the content: 100 of 400 gives
    // a length of 25.
    const float length = std::max(kBarMinLength, view.height * view.height / inner.height);
    // 0 at the top and 1 at the bottom; the clamp keeps the bar inside the view while the content
    // is pulled past a bound.
    const float fromTop = std::clamp((p.y - b.minY) / (b.maxY - b.minY), 0.0f, 1.0f);
    const float top = view.height - fromTop * (view.height - length);
    renderer.drawSolidRect(
        Rect(view.width - kBarMargin - kBarWidth, top - length, kBarWidth, length), colour,
        transform);
  }
  if (movesX() && inner.width > view.width) {
    const float length = std::max(kBarMinLength, view.width * view.width / inner.width);
    // Measured from the upper bound, as x falls while the content scrolls towards its right end.
    const float fromLeft = std::clamp((b.maxX - p.x) / (b.maxX - b.minX), 0.0f, 1.0f);
    renderer.drawSolidRect(Rect(fromLeft * (view.width - length), kBarMargin, length, kBarWidth),
                           colour, transform);
  }
}

}  // namespace ui
}  // namespace engine
