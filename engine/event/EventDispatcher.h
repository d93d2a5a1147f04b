// Delivers touches and keys to listeners. Listeners bound to nodes are called in
// scene-graph order, the front-most drawn node first; fixed-priority listeners with a
// negative priority come before them and those with a positive one after them.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/event/Event.h"
#include "engine/event/EventListener.h"

namespace engine {

class Node;
class Touch;

class EventDispatcher : public Ref {
 public:
  EventDispatcher();
  ~EventDispatcher() override;

  // Retains the listener. It is paused until its node is running.
  void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
  // priority must not be 0.
  void addEventListenerWithFixedPriority(EventListener* listener, int priority);
  void removeEventListener(EventListener* listener);
  void removeEventListenersForTarget(Node* target, bool recursive = false);
  void removeAllEventListeners();
  void pauseEventListenersForTarget(Node* target, bool recursive = false);
  void resumeEventListenersForTarget(Node* target, bool recursive = false);

  // Switches all delivery off (used while a scene transition runs).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  void dispatchEvent(Event* event);

  // Input from the host, in design points. The dispatcher owns the touch records.
  void handleTouchesBegin(const std::vector<int>& ids, const std::vector<Vec2>& design,
                          const std::vector<Vec2>& view);
  void handleTouchesMove(const std::vector<int>& ids, const std::vector<Vec2>& design,
                         const std::vector<Vec2>& view);
  void handleTouchesEnd(const std::vector<int>& ids, const std::vector<Vec2>& design,
                        const std::vector<Vec2>& view);
  void handleTouchesCancel(const std::vector<int>& ids, const std::vector<Vec2>& design,
                           const std::vector<Vec2>& view);
  void handleKey(KeyCode code, bool pressed);

 private:
  using Listeners = std::vector<EventListener*>;

  void dispatchTouchEvent(EventTouch* event);
  void dispatchKeyboardEvent(EventKeyboard* event);
  // Offers began touches one at a time; returns those no listener swallowed.
  std::vector<Touch*> offerBeganTouches(const Listeners& oneByOne, EventTouch* event);
  void sendToClaimers(const Listeners& oneByOne, EventTouch* event);
  void sendToAllAtOnce(const Listeners& allAtOnce, const std::vector<Touch*>& touches,
                       EventTouch* event);
  // Listeners of one type in calling order, each retained; the caller releases them.
  Listeners orderedListeners(EventListener::Type type) const;
  void removeListenerNow(EventListener* listener);
  void removeDeadListeners();
  void setPausedForTarget(Node* target, bool recursive, bool paused);
  void dispatchTouches(EventTouch::EventCode code, const std::vector<Touch*>& touches);
  void endTouches(EventTouch::EventCode code, const std::vector<int>& ids,
                  const std::vector<Vec2>& design, const std::vector<Vec2>& view);
  void forgetClaims(const std::vector<Touch*>& touches);

  // In order of registration; removed listeners stay here, unregistered, until the
  // outermost dispatch returns.
  Listeners listeners_;
  // Scratch of orderedListeners: each listener's place in drawing order (see its file).
  mutable std::vector<std::pair<std::vector<std::pair<int, unsigned>>, EventListener*>>
      drawKeyScratch_;
  std::map<int, Touch*> activeTouches_;
  int dispatching_ = 0;
  bool enabled_ = true;
};

}  // namespace engine
