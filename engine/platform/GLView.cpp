/*
 * Maps a design area onto the frame and translates input between the two. A change of frame size,
 * design size or policy goes through updateScale, which derives scale, viewport offset and visible
 * area together; the conversions and getters only read these results. Touches arrive in frame
 * pixels, are converted to design points and go on to the director's event dispatcher along with
 * the raw pixels.
 */
#include "engine/platform/GLView.h"

#include <algorithm>

#include "engine/event/EventDispatcher.h"
#include "engine/scene/Director.h"

namespace engine {

GLView* GLView::create(const std::string& name) {
  auto* view = new GLView(name);
  view->autorelease();
  return view;
}

void GLView::setFrameSize(float width, float height) {
  // Both sizes end up as divisors, the frame through the scale, so a size that is not positive is
  // ignored and the old one stays.
  if (width <= 0 || height <= 0) return;
  frameSize_ = Size(width, height);
  updateScale();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
  if (width <= 0 || height <= 0) return;
  designSize_ = Size(width, height);
  policy_ = policy;
  updateScale();
}

// With a 480x800 design in a 1080x1920 frame the fits are 2.25 and 2.4. SHOW_ALL takes 2.25 and
// leaves bars of 60 pixels above and below. NO_BORDER takes 2.4, which puts the offset at x = -36
// and leaves 450 design units visible from x = 15.
void GLView::updateScale() {
  const float fitX = frameSize_.width / designSize_.width;
  const float fitY = frameSize_.height / designSize_.height;
  float scale = 0;
  switch (policy_) {
    case ResolutionPolicy::EXACT_FIT:
    case ResolutionPolicy::UNKNOWN:
      scaleX_ = fitX;
      scaleY_ = fitY;
      viewportOffset_ = Vec2();
      visibleSize_ = designSize_;
      visibleOrigin_ = Vec2();
      return;
    case ResolutionPolicy::SHOW_ALL: scale = std::min(fitX, fitY); break;
    case ResolutionPolicy::NO_BORDER: scale = std::max(fitX, fitY); break;
    case ResolutionPolicy::FIXED_HEIGHT: scale = fitY; break;
    case ResolutionPolicy::FIXED_WIDTH: scale = fitX; break;
  }
  // One scale for both axes, the design area centred in the frame.
  scaleX_ = scaleY_ = scale;
  viewportOffset_ = Vec2((frameSize_.width - designSize_.width * scale) / 2,
                         (frameSize_.height - designSize_.height * scale) / 2);
  // The frame has room for more than the design area here, but the bars do not count as visible.
  if (policy_ == ResolutionPolicy::SHOW_ALL) {
    visibleSize_ = designSize_;
    visibleOrigin_ = Vec2();
    return;
  }
  // With a fixed height or width this can exceed the design size: a 960x800 frame at scale 1 shows
  // 960 units of a 480 wide design, from x = -240.
  visibleSize_ = Size(frameSize_.width / scale, frameSize_.height / scale);
  visibleOrigin_ = Vec2((designSize_.width - visibleSize_.width) / 2,
                        (designSize_.height - visibleSize_.height) / 2);
}

Size GLView::getVisibleSize() const { return visibleSize_; }

Vec2 GLView::getVisibleOrigin() const { return visibleOrigin_; }

Rect GLView::getViewportRect() const {
  return Rect(viewportOffset_.x, viewportOffset_.y, designSize_.width * scaleX_,
              designSize_.height * scaleY_);
}

bool GLView::isInViewport(const Vec2& pixel) const {
  const Rect r = getViewportRect();
  return pixel.x >= r.getMinX() && pixel.x <= r.getMaxX() && pixel.y >= r.getMinY() &&
         pixel.y <= r.getMaxY();
}

// The y axis flips, since pixels count down from the top and design points up from the bottom. At
// scale 2.25 with an offset of (0, 60), pixel (540, 60) becomes (240, 800) in a 480x800 design.
Vec2 GLView::viewToDesign(const Vec2& pixel) const {
  return Vec2((pixel.x - viewportOffset_.x) / scaleX_,
              designSize_.height - (pixel.y - viewportOffset_.y) / scaleY_);
}

Vec2 GLView::designToView(const Vec2& point) const {
  return Vec2(point.x * scaleX_ + viewportOffset_.x,
              (designSize_.height - point.y) * scaleY_ + viewportOffset_.y);
}

// Keeps the order, so each point still matches the id at the same index.
std::vector<Vec2> GLView::toDesign(const std::vector<Vec2>& pixels) const {
  std::vector<Vec2> points;
  points.reserve(pixels.size());
  for (const Vec2& p : pixels) points.push_back(viewToDesign(p));
  return points;
}

void GLView::handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
  // Without a dispatcher the touches are dropped.
  if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
    d->handleTouchesBegin(ids, toDesign(pixels), pixels);
}

void GLView::handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
  if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
    d->handleTouchesMove(ids, toDesign(pixels), pixels);
}

void GLView::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
  if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
    d->handleTouchesEnd(ids, toDesign(pixels), pixels);
}

void GLView::handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& pixels) {
  if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
    d->handleTouchesCancel(ids, toDesign(pixels), pixels);
}

void GLView::handleKey(KeyCode code, bool pressed) {
  if (EventDispatcher* d = Director::getInstance()->getEventDispatcher())
    d->handleKey(code, pressed);
}

}  // namespace engine
