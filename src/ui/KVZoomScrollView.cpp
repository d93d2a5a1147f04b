/*
 * Scrolls from touches that are seen ahead of the content's own buttons. m_forwardListener hands a
 * touch to the _zoom methods, which record it in m_touches and call the base scroll view's
 * handlers directly. If the same touch then reaches the inherited listener, it is claimed just
 * when it is in that list. This relies on the forwarding layer coming first in the touch order,
 * since onTouchBegan merely looks the touch up.
 */
#include "ui/KVZoomScrollView.h"

#include <algorithm>

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/Layer.h"

KVZoomScrollView* KVZoomScrollView::create() {
  auto* view = new KVZoomScrollView();
  if (view->init()) {
    view->autorelease();
    return view;
  }
  delete view;
  return nullptr;
}

KVZoomScrollView::~KVZoomScrollView() {
  // The listener's lambdas hold a raw this, so it is unregistered before our reference goes.
  if (m_forwardListener) {
    if (engine::EventDispatcher* dispatcher = getEventDispatcher())
      dispatcher->removeEventListener(m_forwardListener);
  }
  engine::safeRelease(m_forwardListener);
}

bool KVZoomScrollView::init() {
  if (!engine::ui::ScrollView::init()) return false;
  m_touchLayer = engine::Layer::create();
  if (!m_touchLayer) return false;
  // Added beside the inner container, not into it, so it stays above all the content.
  engine::Node::addChild(m_touchLayer, kTouchLayerZ);

  m_forwardListener = engine::EventListenerTouchOneByOne::create();
  m_forwardListener->retain();
  m_forwardListener->setSwallowTouches(false);
  m_forwardListener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan_zoom(t, e);
  };
  m_forwardListener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) {
    onTouchMoved_zoom(t, e);
  };
  m_forwardListener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) {
    onTouchEnded_zoom(t, e);
  };
  m_forwardListener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    ccTouchCancelled_zoom(t, e);
  };
  if (engine::EventDispatcher* dispatcher = getEventDispatcher())
    dispatcher->addEventListenerWithSceneGraphPriority(m_forwardListener, m_touchLayer);
  return true;
}

void KVZoomScrollView::setInnerContainerSize(const engine::Size& size) {
  // A call with 480 by 1600 and then one with 480 by 2400 leaves the origin at 480 by 1600. A
  // direct setOriginSize before the first call is overwritten, since it does not set the flag.
  if (!m_originRecorded) {
    setOriginSize(size);
    m_originRecorded = true;
  }
  engine::ui::ScrollView::setInnerContainerSize(size);
}

void KVZoomScrollView::setOriginSize(const engine::Size& size) { m_originSize = size; }

bool KVZoomScrollView::isTracked(const engine::Touch* touch) const {
  return std::find(m_touches.begin(), m_touches.end(), touch) != m_touches.end();
}

bool KVZoomScrollView::untrack(const engine::Touch* touch) {
  auto it = std::find(m_touches.begin(), m_touches.end(), touch);
  if (it == m_touches.end()) return false;
  m_touches.erase(it);
  return true;
}

bool KVZoomScrollView::startsInside(const engine::Touch* touch) const {
  if (!touch || !isRunning() || !isTouchEnabled()) return false;
  // A hidden ancestor hides this view while its own flag stays true, so the whole parent chain is
  // checked.
  for (const engine::Node* n = this; n; n = n->getParent())
    if (!n->isVisible()) return false;
  const engine::Vec2 p = convertToNodeSpace(touch->getLocation());
  const engine::Size& view = getContentSize();
  // Tested against the view's own window, not the inner container, so a touch on content scrolled
  // out of the window is refused.
  return engine::Rect(0, 0, view.width, view.height).containsPoint(p);
}

bool KVZoomScrollView::onTouchBegan_zoom(engine::Touch* touch, engine::Event* event) {
  if (!startsInside(touch) || isTracked(touch)) return false;
  m_touches.push_back(touch);
  // The qualified call skips this class's own onTouchBegan, which does no scrolling.
  engine::ui::ScrollView::onTouchBegan(touch, event);
  return true;
}

void KVZoomScrollView::onTouchMoved_zoom(engine::Touch* touch, engine::Event* event) {
  // A second finger holds the content still until one of them lifts.
  if (m_touches.size() != 1 || !isTracked(touch)) return;
  engine::ui::ScrollView::onTouchMoved(touch, event);
}

void KVZoomScrollView::onTouchEnded_zoom(engine::Touch* touch, engine::Event* event) {
  // A touch that was never taken, or was dropped by onExit, is not in the list and is not passed
  // on.
  if (!untrack(touch)) return;
  engine::ui::ScrollView::onTouchEnded(touch, event);
}

void KVZoomScrollView::ccTouchCancelled_zoom(engine::Touch* touch, engine::Event* event) {
  if (!untrack(touch)) return;
  engine::ui::ScrollView::onTouchCancelled(touch, event);
}

bool KVZoomScrollView::onTouchBegan(engine::Touch* touch, engine::Event*) {
  return isTracked(touch);
}

// Empty so that the inherited listener does not scroll a second time for a drag already forwarded.
void KVZoomScrollView::onTouchMoved(engine::Touch*, engine::Event*) {}
void KVZoomScrollView::onTouchEnded(engine::Touch*, engine::Event*) {}
void KVZoomScrollView::onTouchCancelled(engine::Touch*, engine::Event*) {}

void KVZoomScrollView::onExit() {
  // Touches that were down when the view left will never report their end here.
  m_touches.clear();
  engine::ui::ScrollView::onExit();
}
