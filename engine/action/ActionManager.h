// Runs the actions of every node, once per frame, in the order they were added.
// A target's actions can be paused and resumed as a whole.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "base/Ref.h"

namespace engine {

class Action;
class Node;

class ActionManager : public Ref {
 public:
  ActionManager();
  ~ActionManager() override;

  // Retains the action and starts it on target.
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
  void removeFinished();

  std::unordered_map<const Node*, std::unique_ptr<Element>> elements_;
  std::vector<const Node*> order_;
  bool updating_ = false;
};

}  // namespace engine
