// Runs the actions of every node, once per frame, in the order they were added.
// A target's actions can be paused and resumed as a whole.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager();
  ~ActionManager() override;

  // Retains the action and starts it on target. A target that already has actions keeps
  // its paused state; `paused` applies to a new target. Removing an action stops it.
  void addAction(Action* action, Node* target, bool paused);
  void removeAllActions();
  void removeAllActionsFromTarget(Node* target);
  void removeAction(Action* action);
  void removeActionByTag(int tag, Node* target);
  void removeAllActionsByTag(int tag, Node* target);
  Action* getActionByTag(int tag, const Node* target) const;
  size_t getNumberOfRunningActionsInTarget(const Node* target) const;

  void pauseTarget(Node* target);
  void resumeTarget(Node* target);
  bool isTargetPaused(const Node* target) const;

  void update(float dt);

 private:
  struct Element;
  Element* find(const Node* target) const;
  // Marks a running action as removed and stops it; its reference goes in removeFinished().
  void retire(Element& element, size_t index);
  void retireAll(Element& element);
  void stepElement(Element& element, float dt);
  // Releases removed actions and forgets targets that have none.
  void removeFinished();

  std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
  std::vector<const Node*> order_;
  bool updating_ = false;
  // Above zero while actions run or stop; removeFinished() waits until it drops to zero.
  int busy_ = 0;
  // Counts updates; actions added during update n first step in update n + 1.
  uint64_t frame_ = 0;
};

}  // namespace engine
