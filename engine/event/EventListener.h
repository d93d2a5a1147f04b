// Listeners for touches (one finger at a time with claiming, or all fingers at once)
// and keys. A listener bound to a node follows the node: paused while the node is not
// running. setEnabled switches delivery off without unregistering.
#pragma once

#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/event/Event.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
 public:
  enum class Type { TOUCH_ONE_BY_ONE, TOUCH_ALL_AT_ONCE, KEYBOARD };

  Type getType() const { return type_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Book-keeping of the dispatcher.
  bool isPaused() const { return paused_; }
  void setPaused(bool paused) { paused_ = paused; }
  bool isRegistered() const { return registered_; }
  void setRegistered(bool r) { registered_ = r; }
  Node* getAssociatedNode() const { return node_; }
  void setAssociatedNode(Node* n) { node_ = n; }
  int getFixedPriority() const { return fixedPriority_; }
  void setFixedPriority(int p) { fixedPriority_ = p; }

 protected:
  explicit EventListener(Type type) : type_(type) {}

 private:
  Type type_;
  bool enabled_ = true;
  bool paused_ = true;
  bool registered_ = false;
  Node* node_ = nullptr;
  int fixedPriority_ = 0;
};

class EventListenerTouchOneByOne : public EventListener {
 public:
  static EventListenerTouchOneByOne* create();

  // Returning true claims the touch: its moves and end go to this listener alone.
  std::function<bool(Touch*, Event*)> onTouchBegan;
  std::function<void(Touch*, Event*)> onTouchMoved;
  std::function<void(Touch*, Event*)> onTouchEnded;
  std::function<void(Touch*, Event*)> onTouchCancelled;

  // A claimed touch is not offered to listeners further back.
  void setSwallowTouches(bool swallow) { swallow_ = swallow; }
  bool isSwallowTouches() const { return swallow_; }

  std::vector<Touch*>& claimedTouches() { return claimed_; }

 private:
  EventListenerTouchOneByOne() : EventListener(Type::TOUCH_ONE_BY_ONE) {}

  bool swallow_ = false;
  std::vector<Touch*> claimed_;
};

class EventListenerTouchAllAtOnce : public EventListener {
 public:
  static EventListenerTouchAllAtOnce* create();

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

 private:
  EventListenerTouchAllAtOnce() : EventListener(Type::TOUCH_ALL_AT_ONCE) {}
};

class EventListenerKeyboard : public EventListener {
 public:
  static EventListenerKeyboard* create();

  std::function<void(KeyCode, Event*)> onKeyPressed;
  std::function<void(KeyCode, Event*)> onKeyReleased;

 private:
  EventListenerKeyboard() : EventListener(Type::KEYBOARD) {}
};

}  // namespace engine
