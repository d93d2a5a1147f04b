/*
 * Links nodes into a tree of retained children, composes their transforms, passes opacity and
 * colour down and draws them in z-order. A child enters through insertChild, which fires its enter
 * hooks at once if the parent is running; removal fires the exit hooks before the child is
 * released. The running_ flag, set in onEnter and cleared in onExit, decides whether new timers
 * and actions start paused. Z-order changes only mark the list dirty, and visit sorts it before
 * drawing. Timers, actions and listeners live in managers reached through the Director, with the
 * node itself as their target.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/event/EventDispatcher.h"
#include "engine/event/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace engine {

namespace {

// Order of arrival breaks ties between children of equal z-order.
unsigned g_nextOrderOfArrival = 1;

// Compares z-order first, then arrival, so siblings with the same z draw in the order they were
// added or last reordered.
bool drawsBefore(const Node* a, const Node* b) {
  if (a->getLocalZOrder() != b->getLocalZOrder()) return a->getLocalZOrder() < b->getLocalZOrder();
  return a->getOrderOfArrival() < b->getOrderOfArrival();
}

}  // namespace

Node::Node() = default;

// The new node is handed to the autorelease pool, so a caller that wants to keep it must retain it
// or add it to a parent. A node whose init fails never reaches the pool and is deleted here.
Node* Node::create() {
  Node* n = new Node();
  if (n->init()) {
    n->autorelease();
    return n;
  }
  delete n;
  return nullptr;
}

bool Node::init() { return true; }

Node::~Node() {
  // A child may outlive this node if someone else retains it, so its parent pointer is cleared
  // before the reference is dropped. No exit hooks or cleanup run here.
  for (Node* child : children_) {
    child->parent_ = nullptr;
    child->release();
  }
  children_.clear();
  // The managers hold this node as a bare target, and the update timer's lambda captures this, so
  // entries left behind would reach a dead object. A missing Director or manager just skips its
  // step.
  if (Director* d = Director::getInstance()) {
    if (d->getActionManager()) d->getActionManager()->removeAllActionsFromTarget(this);
    if (d->getScheduler()) d->getScheduler()->unscheduleAllForTarget(this);
    if (d->getEventDispatcher()) d->getEventDispatcher()->removeEventListenersForTarget(this);
  }
}

Scheduler* Node::getScheduler() const { return Director::getInstance()->getScheduler(); }
ActionManager* Node::getActionManager() const {
  return Director::getInstance()->getActionManager();
}
EventDispatcher* Node::getEventDispatcher() const {
  return Director::getInstance()->getEventDispatcher();
}

// ---- hierarchy

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
  // A child that already has a parent is ignored: it must be removed from the old one first, which
  // keeps it in one children list at a time.
  if (!child || child->parent_ || child == this) return;
  insertChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
  if (!child) return;
  // The tag is set before the child is linked, so enter hooks fired by insertChild already see it.
  // The overload with a name does the same.
  child->tag_ = tag;
  addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
  if (!child) return;
  child->name_ = name;
  addChild(child, localZOrder);
}

// Expects a non-null child without a parent, as addChild has checked. The link and the displayed
// colours are complete before the enter hooks run, so a hook can rely on its parent and on how it
// will look.
void Node::insertChild(Node* child, int z) {
  child->retain();
  child->localZOrder_ = z;
  child->orderOfArrival_ = g_nextOrderOfArrival++;
  child->parent_ = this;
  children_.push_back(child);
  reorderDirty_ = true;
  if (cascadeOpacity_) child->updateDisplayedOpacity(displayedOpacity_);
  if (cascadeColor_) child->updateDisplayedColor(displayedColor_);
  // The parent's own onEnter has already run and will not reach this child, so both enter hooks
  // are fired here. If the parent is not running yet, its onEnter passes the call down later.
  if (running_) {
    child->onEnter();
    child->onEnterTransitionDidFinish();
  }
}

// Searches direct children only. If several share the tag, the first in the list wins, and that
// order can change when sortAllChildren runs.
Node* Node::getChildByTag(int tag) const {
  for (Node* c : children_)
    if (c->tag_ == tag) return c;
  return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
  for (Node* c : children_)
    if (c->name_ == name) return c;
  return nullptr;
}

void Node::removeFromParent() { removeFromParentAndCleanup(true); }

void Node::removeFromParentAndCleanup(bool cleanupFlag) {
  if (parent_) parent_->removeChild(this, cleanupFlag);
}

void Node::removeChild(Node* child, bool cleanupFlag) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  // The exit hooks run while the child is still linked, so they can still use getParent and
  // getScene.
  if (running_) {
    child->onExitTransitionDidStart();
    child->onExit();
  }
  if (cleanupFlag) child->cleanup();
  // The child may have been removed by its own exit hooks.
  it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  // The parent pointer is cleared before the release, because the release may destroy the child.
  child->parent_ = nullptr;
  child->release();
}

void Node::removeChildByTag(int tag, bool cleanupFlag) {
  if (Node* c = getChildByTag(tag)) removeChild(c, cleanupFlag);
}

void Node::removeChildByName(const std::string& name, bool cleanupFlag) {
  if (Node* c = getChildByName(name)) removeChild(c, cleanupFlag);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanupFlag) {
  std::vector<Node*> old;
  // Moving the list aside first keeps the loop valid whatever the hooks do to children_. A child
  // that tries to remove itself from a hook is no longer found by removeChild, so it is not
  // released twice, and children added meanwhile stay in the new list.
  old.swap(children_);
  for (Node* child : old) {
    if (running_) {
      child->onExitTransitionDidStart();
      child->onExit();
    }
    if (cleanupFlag) child->cleanup();
    child->parent_ = nullptr;
    child->release();
  }
}

void Node::reorderChild(Node* child, int localZOrder) {
  if (!child || child->parent_ != this) return;
  child->localZOrder_ = localZOrder;
  // A new arrival number puts the child last among siblings of equal z, even if z is unchanged.
  // With A (arrival 1) and B (arrival 2) both at z 0, reordering A to 0 gives it a later number,
  // so B draws first and A lands on top.
  child->orderOfArrival_ = g_nextOrderOfArrival++;
  reorderDirty_ = true;
}

void Node::setLocalZOrder(int z) {
  if (parent_) {
    // With a parent the change has to go through reorderChild, since only the parent can mark its
    // list for sorting.
    parent_->reorderChild(this, z);
  } else {
    localZOrder_ = z;
  }
}

void Node::sortAllChildren() {
  if (!reorderDirty_) return;
  std::stable_sort(children_.begin(), children_.end(), drawsBefore);
  reorderDirty_ = false;
}

void Node::cleanup() {
  stopAllActions();
  unscheduleAllCallbacks();
  // Works on a retained copy, because an overridden cleanup may change children_ or drop the last
  // other reference to a sibling.
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    c->cleanup();
    c->release();
  }
}

// ---- geometry

void Node::setPosition(const Vec2& p) { position_ = p; }
void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }
Vec2 Node::getAnchorPointInPoints() const {
  return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}
void Node::setContentSize(const Size& size) { contentSize_ = size; }
// Writes both fields directly, whereas the two-argument overload goes through the virtual
// setScaleX and setScaleY, where a subclass can step in.
void Node::setScale(float s) { scaleX_ = scaleY_ = s; }
void Node::setScale(float sx, float sy) {
  setScaleX(sx);
  setScaleY(sy);
}
void Node::setScaleX(float sx) { scaleX_ = sx; }
void Node::setScaleY(float sy) { scaleY_ = sy; }
void Node::setRotation(float degrees) { rotation_ = degrees; }
void Node::setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

AffineTransform Node::getNodeToParentTransform() const {
  // Scale and rotate about the anchor point, then place the anchor at the position.
  const Vec2 anchor = getAnchorPointInPoints();
  Vec2 origin = position_;
  // Shifting the origin by the anchor cancels the anchor's effect on placement. For size 100x50,
  // anchor (0.5, 0.5), position (10, 20), scale 1 and no rotation, the lower-left corner lands at
  // (-40, -5) normally and at (10, 20) with the anchor ignored.
  if (ignoreAnchor_) origin += Vec2(anchor.x, anchor.y);
  // Rotation is stored clockwise while sine and cosine turn counter-clockwise, hence the minus
  // sign. At 90 degrees the node's x axis points down in the parent.
  const float radians = -rotation_ * static_cast<float>(M_PI) / 180.0f;
  const float cs = std::cos(radians);
  const float sn = std::sin(radians);
  AffineTransform t;
  t.a = cs * scaleX_;
  t.b = sn * scaleX_;
  t.c = -sn * scaleY_;
  t.d = cs * scaleY_;
  // The translation is chosen so that the anchor point itself maps exactly to origin, whatever the
  // scale and rotation.
  t.tx = origin.x - (t.a * anchor.x + t.c * anchor.y);
  t.ty = origin.y - (t.b * anchor.x + t.d * anchor.y);
  return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
  AffineTransform t = getNodeToParentTransform();
  // The argument of concat is applied first, so each ancestor goes on the left. Swapping the
  // operands would apply the transforms in the wrong order.
  for (const Node* p = parent_; p; p = p->parent_) t = p->getNodeToParentTransform().concat(t);
  return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
  // An inverse exists only while no scale between this node and the root is zero.
  return getNodeToWorldTransform().inverted();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
  return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
  return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
  // Measured from the anchor: in a 100x50 node with anchor (0.5, 0.5), the node-space point (50,
  // 25) becomes (0, 0).
  return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
  return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
  return touch ? convertToNodeSpace(touch->getLocation()) : Vec2();
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
  return touch ? convertToNodeSpaceAR(touch->getLocation()) : Vec2();
}

Rect Node::getBoundingBox() const {
  return applyToRect(getNodeToParentTransform(),
                     Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---- colour

void Node::setOpacity(uint8_t opacity) {
  opacity_ = opacity;
  uint8_t parentOpacity = 255;
  // The parent's value counts only if the parent cascades; otherwise 255 leaves this node's own
  // opacity unchanged.
  if (parent_ && parent_->cascadeOpacity_) parentOpacity = parent_->displayedOpacity_;
  updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
  // The product is computed as int, so it cannot overflow, and the division rounds down: 128 under
  // a parent at 128 gives 16384 / 255 = 64.
  displayedOpacity_ = static_cast<uint8_t>(opacity_ * parentOpacity / 255);
  if (cascadeOpacity_) cascadeOpacityToChildren();
}

void Node::cascadeOpacityToChildren() {
  for (Node* c : children_) c->updateDisplayedOpacity(displayedOpacity_);
}

void Node::setColor(const Color3B& color) {
  color_ = color;
  Color3B parentColor = Color3B::white();
  if (parent_ && parent_->cascadeColor_) parentColor = parent_->displayedColor_;
  updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
  displayedColor_.r = static_cast<uint8_t>(color_.r * parentColor.r / 255);
  displayedColor_.g = static_cast<uint8_t>(color_.g * parentColor.g / 255);
  displayedColor_.b = static_cast<uint8_t>(color_.b * parentColor.b / 255);
  if (cascadeColor_) cascadeColorToChildren();
}

void Node::cascadeColorToChildren() {
  for (Node* c : children_) c->updateDisplayedColor(displayedColor_);
}

void Node::setCascadeOpacityEnabled(bool on) {
  cascadeOpacity_ = on;
  if (on) {
    cascadeOpacityToChildren();
  } else {
    // Recomputing against 255 returns the children to their own opacity, and those that cascade
    // pass the result further down.
    for (Node* c : children_) c->updateDisplayedOpacity(255);
  }
}

void Node::setCascadeColorEnabled(bool on) {
  cascadeColor_ = on;
  if (on) {
    cascadeColorToChildren();
  } else {
    for (Node* c : children_) c->updateDisplayedColor(Color3B::white());
  }
}

// ---- running scene

void Node::onEnter() {
  // Set before the children are visited, so a child added from a hook is entered at once by
  // insertChild. It is not in the copy below, so it does not enter twice.
  running_ = true;
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    // A hook of an earlier sibling may have removed this child; the retain keeps it alive, and the
    // parent check skips it.
    if (c->parent_ == this) c->onEnter();
    c->release();
  }
  // Starts the timers, actions and listeners that were registered while the node was not running.
  resume();
}

void Node::onEnterTransitionDidFinish() {
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onEnterTransitionDidFinish();
    c->release();
  }
}

void Node::onExitTransitionDidStart() {
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onExitTransitionDidStart();
    c->release();
  }
}

void Node::onExit() {
  pause();
  // Cleared before the children are told, so a child added from an exit hook is linked without
  // being entered.
  running_ = false;
  std::vector<Node*> kids = children_;
  for (Node* c : kids) c->retain();
  for (Node* c : kids) {
    if (c->parent_ == this) c->onExit();
    c->release();
  }
}

Scene* Node::getScene() const {
  const Node* n = this;
  while (n->parent_) n = n->parent_;
  // Gives null when the topmost ancestor is not a Scene, as in a tree that has not been attached.
  // A scene finds itself.
  return dynamic_cast<Scene*>(const_cast<Node*>(n));
}

// ---- scheduling

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
  // The lambda calls the virtual update, so a subclass only overrides that method. It captures a
  // bare pointer and does not keep the node alive.
  getScheduler()->scheduleUpdate([this](float dt) { update(dt); }, this, priority, !running_);
}

void Node::unscheduleUpdate() { getScheduler()->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::schedule(SEL_SCHEDULE selector) { schedule(selector, 0, kRepeatForever, 0); }

void Node::schedule(SEL_SCHEDULE selector, float interval) {
  schedule(selector, interval, kRepeatForever, 0);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
  // A timer made while the node is not running starts paused and waits for resume in onEnter.
  getScheduler()->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) { schedule(selector, 0, 0, delay); }

void Node::schedule(const std::function<void(float)>& callback, float interval,
                    const std::string& key) {
  getScheduler()->schedule(callback, this, interval, kRepeatForever, 0, !running_, key);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay,
                        const std::string& key) {
  // A repeat count of 0 with a zero interval fires once after the delay; the key is what
  // unschedule needs to cancel it earlier.
  getScheduler()->schedule(callback, this, 0, 0, delay, !running_, key);
}

void Node::unschedule(SEL_SCHEDULE selector) { getScheduler()->unschedule(selector, this); }
void Node::unschedule(const std::string& key) { getScheduler()->unschedule(key, this); }
bool Node::isScheduled(SEL_SCHEDULE selector) const {
  return getScheduler()->isScheduled(selector, this);
}
bool Node::isScheduled(const std::string& key) const {
  return getScheduler()->isScheduled(key, this);
}
void Node::unscheduleAllCallbacks() { getScheduler()->unscheduleAllForTarget(this); }

// Affects this node's own timers, actions and listeners; children keep running unless paused
// themselves.
void Node::pause() {
  getScheduler()->pauseTarget(this);
  getActionManager()->pauseTarget(this);
  getEventDispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
  getEventDispatcher()->resumeEventListenersForTarget(this);
}

// ---- actions

Action* Node::runAction(Action* action) {
  if (!action) return nullptr;
  getActionManager()->addAction(action, this, !running_);
  return action;
}

void Node::stopAllActions() { getActionManager()->removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { getActionManager()->removeAction(action); }
void Node::stopActionByTag(int tag) { getActionManager()->removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { getActionManager()->removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const {
  return getActionManager()->getActionByTag(tag, this);
}
size_t Node::getNumberOfRunningActions() const {
  return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

// ---- drawing

void Node::visit(Renderer& renderer, const AffineTransform& parentTransform, uint32_t parentFlags) {
  // An invisible node hides its whole subtree, since the children are not visited either.
  if (!visible_) return;
  const AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
  sortAllChildren();
  size_t i = 0;
  // Relies on the sort just done: the loop stops at the first child with z of 0 or more. For
  // children at -1, 0 and 2, the -1 child draws first, then this node, then 0 and 2, with i
  // carrying on where it stopped.
  for (; i < children_.size() && children_[i]->localZOrder_ < 0; ++i)
    children_[i]->visit(renderer, transform, parentFlags);
  draw(renderer, transform, parentFlags);
  for (; i < children_.size(); ++i) children_[i]->visit(renderer, transform, parentFlags);
}

void Node::draw(Renderer&, const AffineTransform&, uint32_t) {}

}  // namespace engine
