// Events handed to listeners: touches and keys.
#pragma once

#include <vector>

namespace engine {

class Node;
class Touch;

class Event {
 public:
  enum class Type { TOUCH, KEYBOARD };

  explicit Event(Type type) : type_(type) {}
  virtual ~Event() = default;

  Type getType() const { return type_; }
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called (null for fixed-priority listeners).
  Node* getCurrentTarget() const { return currentTarget_; }
  void setCurrentTarget(Node* n) { currentTarget_ = n; }

 private:
  Type type_;
  bool stopped_ = false;
  Node* currentTarget_ = nullptr;
};

class EventTouch : public Event {
 public:
  enum class EventCode { BEGAN, MOVED, ENDED, CANCELLED };

  EventTouch() : Event(Type::TOUCH) {}
  EventCode getEventCode() const { return code_; }
  void setEventCode(EventCode c) { code_ = c; }
  const std::vector<Touch*>& getTouches() const { return touches_; }
  void setTouches(const std::vector<Touch*>& t) { touches_ = t; }

 private:
  EventCode code_ = EventCode::BEGAN;
  std::vector<Touch*> touches_;
};

// Key codes the game uses. The back key (Escape or Backspace on a desktop) is 6.
enum class KeyCode {
  KEY_NONE = 0,
  KEY_BACK = 6,
  KEY_MENU = 15,
  KEY_SPACE = 59,
  KEY_ENTER = 164,
  KEY_LEFT_ARROW = 26,
  KEY_RIGHT_ARROW = 27,
  KEY_UP_ARROW = 28,
  KEY_DOWN_ARROW = 29,
  KEY_P = 139,
  KEY_D = 127,
};

class EventKeyboard : public Event {
 public:
  EventKeyboard(KeyCode code, bool pressed)
      : Event(Type::KEYBOARD), code_(code), pressed_(pressed) {}
  KeyCode getKeyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

}  // namespace engine
