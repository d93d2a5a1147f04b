/*
 * Turns touch and key input into events and calls the matching listeners, nearest the front first.
 * The handle functions keep one Touch per finger in activeTouches_ and wrap the changes in an
 * event, which dispatchEvent routes by type. Each dispatch walks a retained snapshot made by
 * orderedListeners and asks canReceive before each callback, since an earlier callback may have
 * changed a listener. Removal during a dispatch only marks the listener, and the list itself is
 * pruned once the outermost dispatch returns.
 */
#include "engine/event/EventDispatcher.h"

#include <algorithm>
#include <functional>

#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

// A node's place in the order Node::visit draws: (z-order, order of arrival) of each
// node on the way down from the scene, then (0, 0) for the node itself, which draws after
// its children below z 0 and before the others. Keys compare lexicographically; a bigger
// key is nearer the front. Touches come every frame, so this looks only at the listeners'
// own branches instead of walking the whole tree.
using DrawKey = std::vector<std::pair<int, unsigned>>;

// False when the node is null or not below the scene. Say A has z 1 and arrival 5: its key is
// (1,5)(0,0). A child with z -1 and arrival 7 has (1,5)(-1,7)(0,0), which is smaller and so behind
// A; with z 0 the child's (0,7) beats (0,0) and it is in front.
bool drawKey(const Node* node, const Node* scene, DrawKey& key) {
  key.clear();
  const Node* n = node;
  for (; n && n != scene; n = n->getParent())
    key.emplace_back(n->getLocalZOrder(), n->getOrderOfArrival());
  if (n != scene) return false;
  // The walk went upwards, but the comparison must begin with the branch nearest the scene.
  std::reverse(key.begin(), key.end());
  key.emplace_back(0, 0);
  return true;
}

bool canReceive(const EventListener* listener) {
  return listener->isRegistered() && listener->isEnabled() && !listener->isPaused();
}

// Gives back the references that orderedListeners took.
void releaseAll(const std::vector<EventListener*>& listeners) {
  for (EventListener* l : listeners) l->release();
}

// Matches by address; the claim list holds no reference to the touch.
bool claims(EventListenerTouchOneByOne* listener, const Touch* touch) {
  const std::vector<Touch*>& claimed = listener->claimedTouches();
  return std::find(claimed.begin(), claimed.end(), touch) != claimed.end();
}

// Visits a node before its children. The child lists are walked in place, so fn must not add or
// remove children.
void forEachInTree(Node* node, bool recursive, const std::function<void(Node*)>& fn) {
  fn(node);
  if (!recursive) return;
  for (Node* child : node->getChildren()) forEachInTree(child, true, fn);
}

}  // namespace

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
  for (EventListener* l : listeners_) {
    // Others may still hold references to the listener, so it is reset before release and does not
    // go on looking registered or pointing to a node. Its claims go too, because the touches they
    // point to are released below.
    l->setRegistered(false);
    l->setAssociatedNode(nullptr);
    if (l->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
      static_cast<EventListenerTouchOneByOne*>(l)->claimedTouches().clear();
    l->release();
  }
  listeners_.clear();
  for (auto& [id, touch] : activeTouches_) touch->release();
  activeTouches_.clear();
}

// ---- registration

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
  if (!listener || !node) return;
  // A listener already in the list is bound anew without a second entry or reference. This also
  // revives one that was removed during the current dispatch and not yet pruned.
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listener->retain();
    listeners_.push_back(listener);
  }
  listener->setRegistered(true);
  listener->setAssociatedNode(node);
  // Priority 0 is what marks a listener as ordered by the scene graph.
  listener->setFixedPriority(0);
  // On a node that is not running the listener waits until resumeEventListenersForTarget reaches
  // that node.
  listener->setPaused(!node->isRunning());
}

void EventDispatcher::addEventListenerWithFixedPriority(EventListener* listener, int priority) {
  // Zero is refused because orderedListeners would take it for a scene graph listener, and this
  // one has no node to be placed by.
  if (!listener || priority == 0) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) {
    listener->retain();
    listeners_.push_back(listener);
  }
  listener->setRegistered(true);
  listener->setAssociatedNode(nullptr);
  listener->setFixedPriority(priority);
  listener->setPaused(false);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
  if (!listener) return;
  if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) return;
  // Takes effect at once, even in the middle of a dispatch: canReceive turns the listener down
  // although the snapshot still holds it. Dropping the claims keeps it from getting the rest of an
  // old touch if it is added again.
  listener->setRegistered(false);
  listener->setAssociatedNode(nullptr);
  if (listener->getType() == EventListener::Type::TOUCH_ONE_BY_ONE)
    static_cast<EventListenerTouchOneByOne*>(listener)->claimedTouches().clear();
  // While dispatching, the list is being walked: it is pruned when the dispatch returns.
  if (dispatching_ == 0) removeListenerNow(listener);
}

void EventDispatcher::removeEventListenersForTarget(Node* target, bool recursive) {
  if (!target) return;
  forEachInTree(target, recursive, [this](Node* node) {
    // Collected first, because removeEventListener may erase from the list being searched.
    Listeners bound;
    for (EventListener* l : listeners_)
      if (l->isRegistered() && l->getAssociatedNode() == node) bound.push_back(l);
    for (EventListener* l : bound) removeEventListener(l);
  });
}

void EventDispatcher::removeAllEventListeners() {
  // A copy, because each removal may shrink listeners_.
  Listeners all = listeners_;
  for (EventListener* l : all) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* target, bool recursive) {
  setPausedForTarget(target, recursive, true);
}

void EventDispatcher::resumeEventListenersForTarget(Node* target, bool recursive) {
  setPausedForTarget(target, recursive, false);
}

// Fixed-priority listeners have no node, so pausing or resuming a tree leaves them alone.
void EventDispatcher::setPausedForTarget(Node* target, bool recursive, bool paused) {
  if (!target) return;
  forEachInTree(target, recursive, [this, paused](Node* node) {
    for (EventListener* l : listeners_)
      if (l->isRegistered() && l->getAssociatedNode() == node) l->setPaused(paused);
  });
}

void EventDispatcher::removeListenerNow(EventListener* listener) {
  auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  // Comes last, as it may delete the listener.
  listener->release();
}

// Must run only when no dispatch is active. Gathers first and erases second, since erasing would
// upset the walk over listeners_.
void EventDispatcher::removeDeadListeners() {
  Listeners dead;
  for (EventListener* l : listeners_)
    if (!l->isRegistered()) dead.push_back(l);
  for (EventListener* l : dead) removeListenerNow(l);
}

// ---- ordering

EventDispatcher::Listeners EventDispatcher::orderedListeners(EventListener::Type type) const {
  // The order is negative priorities, then the scene graph from front to back, then positive
  // priorities: -2, -1, scene graph, 1, 5. Without a running scene, or when their node is outside
  // it, scene graph listeners are left out.
  const Scene* scene = Director::getInstance()->getRunningScene();
  Listeners front, back;
  // Touches come every frame: the keys' buffers are kept between dispatches.
  auto& sceneGraph = drawKeyScratch_;
  size_t count = 0;
  for (EventListener* l : listeners_) {
    if (l->getType() != type || !l->isRegistered()) continue;
    if (l->getFixedPriority() < 0) {
      front.push_back(l);
    } else if (l->getFixedPriority() > 0) {
      back.push_back(l);
    } else if (scene) {
      // Only the first count entries belong to this call; those beyond keep old keys and pointers
      // and must not be read. A listener whose node is outside the scene leaves its slot to the
      // next one.
      if (count == sceneGraph.size()) sceneGraph.emplace_back();
      if (drawKey(l->getAssociatedNode(), scene, sceneGraph[count].first))
        sceneGraph[count++].second = l;
    }
  }
  auto byPriority = [](const EventListener* a, const EventListener* b) {
    return a->getFixedPriority() < b->getFixedPriority();
  };
  // Stable, so listeners with equal priority keep their order in listeners_.
  std::stable_sort(front.begin(), front.end(), byPriority);
  std::stable_sort(back.begin(), back.end(), byPriority);
  // Descending, since the bigger key is nearer the front. Listeners on the same node have equal
  // keys and keep their order in listeners_.
  std::stable_sort(sceneGraph.begin(), sceneGraph.begin() + static_cast<std::ptrdiff_t>(count),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  Listeners ordered;
  ordered.reserve(front.size() + count + back.size());
  ordered.insert(ordered.end(), front.begin(), front.end());
  for (size_t i = 0; i < count; ++i) ordered.push_back(sceneGraph[i].second);
  ordered.insert(ordered.end(), back.begin(), back.end());
  // The caller must pass the list to releaseAll when it has finished. No callback runs before this
  // point, so a nested dispatch can use the scratch buffer again.
  for (EventListener* l : ordered) l->retain();
  return ordered;
}

// ---- dispatch

void EventDispatcher::dispatchEvent(Event* event) {
  if (!enabled_ || !event) return;
  // Counts depth rather than setting a flag, because a callback may dispatch another event. Only
  // the outermost call prunes, when no snapshot walk is left.
  ++dispatching_;
  // The casts rely on the type tag matching the real class of the event.
  if (event->getType() == Event::Type::TOUCH) {
    dispatchTouchEvent(static_cast<EventTouch*>(event));
  } else {
    dispatchKeyboardEvent(static_cast<EventKeyboard*>(event));
  }
  if (--dispatching_ == 0) removeDeadListeners();
}

void EventDispatcher::dispatchTouchEvent(EventTouch* event) {
  // Copied and retained, so the touches outlive whatever the callbacks do to the event or to
  // activeTouches_.
  const std::vector<Touch*> touches = event->getTouches();
  for (Touch* t : touches) t->retain();
  // Both lists are fixed before the first callback, so a listener added by a callback first takes
  // part in a later event.
  const Listeners oneByOne = orderedListeners(EventListener::Type::TOUCH_ONE_BY_ONE);
  const Listeners allAtOnce = orderedListeners(EventListener::Type::TOUCH_ALL_AT_ONCE);
  if (event->getEventCode() == EventTouch::EventCode::BEGAN) {
    // Listeners that take all touches at once see the new ones only after the one-by-one listeners
    // had their choice, and without those that were swallowed.
    const std::vector<Touch*> unswallowed = offerBeganTouches(oneByOne, event);
    if (!event->isStopped()) sendToAllAtOnce(allAtOnce, unswallowed, event);
  } else {
    sendToClaimers(oneByOne, event);
    if (!event->isStopped()) sendToAllAtOnce(allAtOnce, touches, event);
  }
  releaseAll(oneByOne);
  releaseAll(allAtOnce);
  for (Touch* t : touches) t->release();
}

// Offers each touch from front to back. Returning true from onTouchBegan claims the touch, which
// is what brings the listener its later moves and end. If the front listener claims and swallows,
// those behind never see the touch; if it returns false, the next one is asked.
std::vector<Touch*> EventDispatcher::offerBeganTouches(const Listeners& oneByOne,
                                                       EventTouch* event) {
  std::vector<Touch*> unswallowed;
  for (Touch* touch : event->getTouches()) {
    bool swallowed = false;
    for (EventListener* base : oneByOne) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      // Without an onTouchBegan handler a listener can't claim, so its other touch handlers are
      // not called either.
      if (!canReceive(l) || !l->onTouchBegan) continue;
      event->setCurrentTarget(l->getAssociatedNode());
      if (!l->onTouchBegan(touch, event)) {
        if (event->isStopped()) return unswallowed;
        continue;
      }
      // The callback may have removed its own listener; a claim added now would survive the
      // clearing done by that removal. The second test keeps one entry per touch.
      if (l->isRegistered() && !claims(l, touch)) l->claimedTouches().push_back(touch);
      // Tested after the claim is stored, so a listener that claims and stops the event still gets
      // the rest of the touch.
      if (event->isStopped()) return unswallowed;
      if (l->isSwallowTouches()) {
        swallowed = true;
        break;
      }
    }
    if (!swallowed) unswallowed.push_back(touch);
  }
  return unswallowed;
}

// Calls each listener that claimed the touch, from front to back. Claims are not dropped here on
// an end or cancel; endTouches does that after the dispatch.
void EventDispatcher::sendToClaimers(const Listeners& oneByOne, EventTouch* event) {
  const EventTouch::EventCode code = event->getEventCode();
  for (Touch* touch : event->getTouches()) {
    for (EventListener* base : oneByOne) {
      auto* l = static_cast<EventListenerTouchOneByOne*>(base);
      // A paused or disabled claimer misses this event but keeps its claim, so it can get later
      // moves if it is resumed before the finger lifts.
      if (!canReceive(l) || !claims(l, touch)) continue;
      event->setCurrentTarget(l->getAssociatedNode());
      switch (code) {
        case EventTouch::EventCode::MOVED:
          if (l->onTouchMoved) l->onTouchMoved(touch, event);
          break;
        case EventTouch::EventCode::ENDED:
          if (l->onTouchEnded) l->onTouchEnded(touch, event);
          break;
        case EventTouch::EventCode::CANCELLED:
          if (l->onTouchCancelled) l->onTouchCancelled(touch, event);
          break;
        // dispatchTouchEvent sends new touches to offerBeganTouches, so this case has nothing to
        // do.
        case EventTouch::EventCode::BEGAN: break;
      }
      if (event->isStopped()) return;
    }
  }
}

// Handlers get the touches passed in here, which for new touches may be fewer than
// event->getTouches() returns.
void EventDispatcher::sendToAllAtOnce(const Listeners& allAtOnce,
                                      const std::vector<Touch*>& touches, EventTouch* event) {
  // When every new touch was swallowed there is nothing to report, and no handler is called.
  if (touches.empty()) return;
  for (EventListener* base : allAtOnce) {
    auto* l = static_cast<EventListenerTouchAllAtOnce*>(base);
    if (!canReceive(l)) continue;
    event->setCurrentTarget(l->getAssociatedNode());
    switch (event->getEventCode()) {
      case EventTouch::EventCode::BEGAN:
        if (l->onTouchesBegan) l->onTouchesBegan(touches, event);
        break;
      case EventTouch::EventCode::MOVED:
        if (l->onTouchesMoved) l->onTouchesMoved(touches, event);
        break;
      case EventTouch::EventCode::ENDED:
        if (l->onTouchesEnded) l->onTouchesEnded(touches, event);
        break;
      case EventTouch::EventCode::CANCELLED:
        if (l->onTouchesCancelled) l->onTouchesCancelled(touches, event);
        break;
    }
    if (event->isStopped()) return;
  }
}

// Keys can't be claimed or swallowed: each listener able to receive gets the key until one stops
// the event.
void EventDispatcher::dispatchKeyboardEvent(EventKeyboard* event) {
  const Listeners keyboard = orderedListeners(EventListener::Type::KEYBOARD);
  for (EventListener* base : keyboard) {
    auto* l = static_cast<EventListenerKeyboard*>(base);
    if (!canReceive(l)) continue;
    event->setCurrentTarget(l->getAssociatedNode());
    const auto& handler = event->isPressed() ? l->onKeyPressed : l->onKeyReleased;
    if (handler) handler(event->getKeyCode(), event);
    // Leaves the loop rather than the function, so the snapshot is still released.
    if (event->isStopped()) break;
  }
  releaseAll(keyboard);
}

// ---- input from the host

void EventDispatcher::handleTouchesBegin(const std::vector<int>& ids,
                                         const std::vector<Vec2>& design,
                                         const std::vector<Vec2>& view) {
  std::vector<Touch*> began;
  std::vector<Touch*> moved;
  // An id without a design position is ignored. A missing view position falls back to the design
  // one.
  for (size_t i = 0; i < ids.size() && i < design.size(); ++i) {
    const Vec2 inView = i < view.size() ? view[i] : design[i];
    auto it = activeTouches_.find(ids[i]);
    if (it != activeTouches_.end()) {
      // The host missed an end: the finger is still down, so this is a move.
      it->second->moveTo(design[i], inView);
      moved.push_back(it->second);
      continue;
    }
    // A finger put down while input is off stays unknown until it is lifted.
    if (!enabled_) continue;
    auto* touch = new Touch();
    touch->setTouchInfo(ids[i], design[i], inView);
    // The map owns the reference the touch was created with, until endTouches or the destructor
    // releases it.
    activeTouches_[ids[i]] = touch;
    began.push_back(touch);
  }
  // Fingers already known are reported before new ones. An empty list sends nothing.
  dispatchTouches(EventTouch::EventCode::MOVED, moved);
  dispatchTouches(EventTouch::EventCode::BEGAN, began);
}

void EventDispatcher::handleTouchesMove(const std::vector<int>& ids,
                                        const std::vector<Vec2>& design,
                                        const std::vector<Vec2>& view) {
  std::vector<Touch*> moved;
  for (size_t i = 0; i < ids.size() && i < design.size(); ++i) {
    auto it = activeTouches_.find(ids[i]);
    // Fingers that were never registered, such as those put down while input was off, are ignored
    // until they begin anew.
    if (it == activeTouches_.end()) continue;
    // The position is kept up to date even while dispatchEvent is switched off and drops the
    // event.
    it->second->moveTo(design[i], i < view.size() ? view[i] : design[i]);
    moved.push_back(it->second);
  }
  dispatchTouches(EventTouch::EventCode::MOVED, moved);
}

void EventDispatcher::handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& design,
                                       const std::vector<Vec2>& view) {
  endTouches(EventTouch::EventCode::ENDED, ids, design, view);
}

void EventDispatcher::handleTouchesCancel(const std::vector<int>& ids,
                                          const std::vector<Vec2>& design,
                                          const std::vector<Vec2>& view) {
  endTouches(EventTouch::EventCode::CANCELLED, ids, design, view);
}

// Shared by end and cancel, which differ only in the code sent. The clean-up below runs even if
// input is off or a listener stops the event, so no finger stays behind.
void EventDispatcher::endTouches(EventTouch::EventCode code, const std::vector<int>& ids,
                                 const std::vector<Vec2>& design, const std::vector<Vec2>& view) {
  std::vector<Touch*> ended;
  for (size_t i = 0; i < ids.size() && i < design.size(); ++i) {
    auto it = activeTouches_.find(ids[i]);
    if (it == activeTouches_.end()) continue;
    it->second->moveTo(design[i], i < view.size() ? view[i] : design[i]);
    ended.push_back(it->second);
    // Taken out before the dispatch, so the id is free again while callbacks run. The map's
    // reference passes to ended and is released at the bottom.
    activeTouches_.erase(it);
  }
  dispatchTouches(code, ended);
  // Claims go with the finger, also those of listeners that could not be called.
  forgetClaims(ended);
  // Released only after the claims are gone: a later Touch could be allocated at the same address
  // and would look already claimed.
  for (Touch* t : ended) t->release();
}

void EventDispatcher::handleKey(KeyCode code, bool pressed) {
  // The event lives on the stack, so a listener must not keep the pointer after its callback
  // returns.
  EventKeyboard event(code, pressed);
  dispatchEvent(&event);
}

void EventDispatcher::dispatchTouches(EventTouch::EventCode code,
                                      const std::vector<Touch*>& touches) {
  if (touches.empty()) return;
  EventTouch event;
  event.setEventCode(code);
  event.setTouches(touches);
  dispatchEvent(&event);
}

// Goes through listeners_ rather than a dispatch snapshot, so paused, disabled and off-scene
// listeners lose their claims as well.
void EventDispatcher::forgetClaims(const std::vector<Touch*>& touches) {
  for (EventListener* base : listeners_) {
    if (base->getType() != EventListener::Type::TOUCH_ONE_BY_ONE) continue;
    std::vector<Touch*>& claimed = static_cast<EventListenerTouchOneByOne*>(base)->claimedTouches();
    for (Touch* t : touches)
      claimed.erase(std::remove(claimed.begin(), claimed.end(), t), claimed.end());
  }
}

}  // namespace engine
