/*
 * Keeps one element per target, with a slot for each action it holds, and steps the targets in the
 * order they were added. Removal has two phases: retire() marks a slot and stops its action at
 * once, and removeFinished() later erases the marked slots and drops their references. busy_
 * counts the nested operations still walking slots, so only the outermost one sweeps. Actions can
 * therefore add or remove actions from inside step() or stop() without shifting the indices or
 * freeing the elements a caller is using.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

struct Slot {
  Action* action = nullptr;
  bool removed = false;
  uint64_t startFrame = 0;
};

}  // namespace

struct ActionManager::Element {
  // Not retained between steps; stepElement() holds the node only while one of its actions runs.
  Node* target = nullptr;
  bool paused = false;
  std::vector<Slot> slots;

  bool hasLiveActions() const {
    return std::any_of(slots.begin(), slots.end(), [](const Slot& s) { return !s.removed; });
  }
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
  // Targets may be gone already: release without stopping.
  for (auto& [target, element] : elements_) {
    // Slots already marked as removed still own a reference until the sweep, so the flag is not
    // checked.
    for (Slot& slot : element->slots) slot.action->release();
  }
}

ActionManager::Element* ActionManager::find(const Node* target) const {
  auto it = elements_.find(target);
  return it == elements_.end() ? nullptr : it->second.get();
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
  if (!action || !target) return;
  Element* element = find(target);
  if (!element) {
    auto created = std::make_unique<Element>();
    element = created.get();
    elements_.emplace(target, std::move(created));
    order_.push_back(target);
    element->paused = paused;
  } else if (!element->hasLiveActions()) {
    // An element whose slots are all retired but not yet swept is treated like a new target, so
    // the caller's paused state applies.
    element->paused = paused;
  }
  element->target = target;
  for (const Slot& slot : element->slots) {
    // Adding an action that is already live here changes nothing. A retired slot does not count,
    // so a removed action can be added again before the sweep, in a second slot with its own
    // reference.
    if (slot.action == action && !slot.removed) return;
  }
  action->retain();
  // An action added during update 5 gets startFrame 5 and is skipped until update 6. Outside an
  // update it gets 0, which matches no update because the counter is raised before stepping.
  element->slots.push_back({action, false, updating_ ? frame_ : 0});
  action->startWithTarget(target);
}

void ActionManager::retire(Element& element, size_t index) {
  Slot& slot = element.slots[index];
  if (slot.removed) return;
  // Marked before stop(), so a nested removal of the same action returns above instead of stopping
  // it twice. stop() may also add a slot and reallocate the vector, so the reference must not be
  // used after it.
  slot.removed = true;
  slot.action->stop();
}

void ActionManager::removeAllActions() {
  ++busy_;
  // Walks a copy because a stopping action may add a new target to order_. Such a target is not in
  // the copy and keeps its actions.
  for (const Node* target : std::vector<const Node*>(order_)) {
    if (Element* element = find(target)) retireAll(*element);
  }
  --busy_;
  if (!busy_) removeFinished();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  Element* element = find(target);
  if (!element) return;
  ++busy_;
  retireAll(*element);
  --busy_;
  if (!busy_) removeFinished();
}

void ActionManager::retireAll(Element& element) {
  // Indices, not iterators: a stopping action may add actions to this target.
  for (size_t i = 0; i < element.slots.size(); ++i) retire(element, i);
}

void ActionManager::removeAction(Action* action) {
  if (!action) return;
  Element* element = find(action->getOriginalTarget());
  if (!element) return;
  ++busy_;
  for (size_t i = 0; i < element->slots.size(); ++i) {
    if (element->slots[i].action == action && !element->slots[i].removed) {
      retire(*element, i);
      break;
    }
  }
  --busy_;
  if (!busy_) removeFinished();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (Action* action = getActionByTag(tag, target)) removeAction(action);
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  Element* element = find(target);
  if (!element || tag == Action::INVALID_TAG) return;
  ++busy_;
  for (size_t i = 0; i < element->slots.size(); ++i) {
    if (element->slots[i].action->getTag() == tag) retire(*element, i);
  }
  --busy_;
  if (!busy_) removeFinished();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
  const Element* element = find(target);
  if (!element || tag == Action::INVALID_TAG) return nullptr;
  for (const Slot& slot : element->slots) {
    if (!slot.removed && slot.action->getTag() == tag) return slot.action;
  }
  return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
  const Element* element = find(target);
  if (!element) return 0;
  return static_cast<size_t>(std::count_if(element->slots.begin(), element->slots.end(),
                                           [](const Slot& s) { return !s.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
  if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
  if (Element* element = find(target)) element->paused = false;
}

bool ActionManager::isTargetPaused(const Node* target) const {
  const Element* element = find(target);
  return element && element->paused;
}

void ActionManager::update(float dt) {
  // An action that calls update() from its own step gets no effect, so no action is stepped twice
  // in a frame.
  if (updating_) return;
  // A broken clock must not poison every action.
  if (!std::isfinite(dt) || dt < 0) dt = 0;
  updating_ = true;
  ++busy_;
  ++frame_;
  // Elements are freed only in removeFinished(), so these stay valid while actions run.
  std::vector<Element*> elements;
  elements.reserve(order_.size());
  for (const Node* target : order_) {
    if (Element* element = find(target)) elements.push_back(element);
  }
  for (Element* element : elements) stepElement(*element, dt);
  updating_ = false;
  --busy_;
  if (!busy_) removeFinished();
}

void ActionManager::stepElement(Element& element, float dt) {
  for (size_t i = 0; i < element.slots.size(); ++i) {
    if (element.paused) return;
    // A copy, since the step may add slots and move the vector's storage. The index stays good
    // because erasing waits for busy_ to reach zero.
    const Slot slot = element.slots[i];
    if (slot.removed || slot.startFrame == frame_) continue;
    // Held for the step: an action may remove its own target from the scene.
    Node* target = element.target;
    target->retain();
    slot.action->step(dt);
    if (!element.slots[i].removed && slot.action->isDone()) retire(element, i);
    target->release();
  }
}

// With targets A, B and C where B has only retired slots, B's element moves to deadElements,
// order_ becomes A, C, and only then are B's actions released.
void ActionManager::removeFinished() {
  // Released only after the containers are consistent: a destructor may call back in.
  std::vector<Action*> released;
  std::vector<std::unique_ptr<Element>> deadElements;
  std::vector<const Node*> liveOrder;
  for (const Node* target : order_) {
    auto it = elements_.find(target);
    if (it == elements_.end()) continue;
    auto& slots = it->second->slots;
    for (const Slot& slot : slots) {
      if (slot.removed) released.push_back(slot.action);
    }
    slots.erase(std::remove_if(slots.begin(), slots.end(), [](const Slot& s) { return s.removed; }),
                slots.end());
    if (slots.empty()) {
      deadElements.push_back(std::move(it->second));
      elements_.erase(it);
    } else {
      liveOrder.push_back(target);
    }
  }
  order_.swap(liveOrder);
  for (Action* action : released) action->release();
}

}  // namespace engine
