// The element of the scene graph. A node has a transform (position, anchor point,
// content size, scale, clockwise rotation), visibility, opacity and colour that can
// cascade to its children, a z-order and a parent that retains it. Its timers,
// actions and event listeners run only while it is part of the running scene.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;
class Scheduler;
class Touch;

class Node : public Ref {
 public:
  static constexpr int INVALID_TAG = -1;

  static Node* create();
  virtual bool init();
  ~Node() override;

  // Hierarchy. A child is retained by its parent.
  virtual void addChild(Node* child);
  virtual void addChild(Node* child, int localZOrder);
  virtual void addChild(Node* child, int localZOrder, int tag);
  virtual void addChild(Node* child, int localZOrder, const std::string& name);
  Node* getChildByTag(int tag) const;
  Node* getChildByName(const std::string& name) const;
  const std::vector<Node*>& getChildren() const { return children_; }
  size_t getChildrenCount() const { return children_.size(); }
  Node* getParent() const { return parent_; }
  void setParent(Node* parent) { parent_ = parent; }
  void removeFromParent();
  void removeFromParentAndCleanup(bool cleanup);
  virtual void removeChild(Node* child, bool cleanup = true);
  void removeChildByTag(int tag, bool cleanup = true);
  void removeChildByName(const std::string& name, bool cleanup = true);
  virtual void removeAllChildren();
  virtual void removeAllChildrenWithCleanup(bool cleanup);
  void reorderChild(Node* child, int localZOrder);
  void sortAllChildren();
  // Stops the actions and timers of this node and all its children.
  virtual void cleanup();

  // Geometry.
  virtual void setPosition(const Vec2& p);
  void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
  const Vec2& getPosition() const { return position_; }
  float getPositionX() const { return position_.x; }
  float getPositionY() const { return position_.y; }
  void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
  void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
  virtual void setAnchorPoint(const Vec2& anchor);
  const Vec2& getAnchorPoint() const { return anchorPoint_; }
  Vec2 getAnchorPointInPoints() const;
  virtual void setContentSize(const Size& size);
  const Size& getContentSize() const { return contentSize_; }
  virtual void setScale(float s);
  void setScale(float sx, float sy);
  virtual void setScaleX(float sx);
  virtual void setScaleY(float sy);
  float getScale() const { return scaleX_; }
  float getScaleX() const { return scaleX_; }
  float getScaleY() const { return scaleY_; }
  // Clockwise degrees.
  virtual void setRotation(float degrees);
  float getRotation() const { return rotation_; }
  virtual void setVisible(bool visible) { visible_ = visible; }
  bool isVisible() const { return visible_; }
  // Layers and scenes place their lower-left corner at their position.
  void setIgnoreAnchorPointForPosition(bool ignore);
  bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

  // Ordering, identity, user data.
  virtual void setLocalZOrder(int z);
  int getLocalZOrder() const { return localZOrder_; }
  unsigned getOrderOfArrival() const { return orderOfArrival_; }
  void setTag(int tag) { tag_ = tag; }
  int getTag() const { return tag_; }
  void setName(const std::string& name) { name_ = name; }
  const std::string& getName() const { return name_; }
  void setUserData(void* data) { userData_ = data; }
  void* getUserData() const { return userData_; }

  // Colour and opacity. The displayed values include the parent's when cascading.
  virtual void setOpacity(uint8_t opacity);
  uint8_t getOpacity() const { return opacity_; }
  uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
  virtual void setColor(const Color3B& color);
  const Color3B& getColor() const { return color_; }
  const Color3B& getDisplayedColor() const { return displayedColor_; }
  void setCascadeOpacityEnabled(bool on);
  bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
  void setCascadeColorEnabled(bool on);
  bool isCascadeColorEnabled() const { return cascadeColor_; }
  virtual void updateDisplayedOpacity(uint8_t parentOpacity);
  virtual void updateDisplayedColor(const Color3B& parentColor);

  // Transforms between this node's space (origin at its lower-left corner), its
  // parent's and the design area.
  AffineTransform getNodeToParentTransform() const;
  AffineTransform getNodeToWorldTransform() const;
  AffineTransform getWorldToNodeTransform() const;
  Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
  // The same relative to the anchor point.
  Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
  Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
  Vec2 convertTouchToNodeSpace(const Touch* touch) const;
  Vec2 convertTouchToNodeSpaceAR(const Touch* touch) const;
  // In the parent's space.
  Rect getBoundingBox() const;

  // Life in the running scene.
  virtual void onEnter();
  virtual void onEnterTransitionDidFinish();
  virtual void onExitTransitionDidStart();
  virtual void onExit();
  bool isRunning() const { return running_; }
  Scene* getScene() const;

  // Timers and the per-frame update.
  void scheduleUpdate();
  void scheduleUpdateWithPriority(int priority);
  void unscheduleUpdate();
  virtual void update(float dt);
  void schedule(SEL_SCHEDULE selector);
  void schedule(SEL_SCHEDULE selector, float interval);
  void schedule(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
  void scheduleOnce(SEL_SCHEDULE selector, float delay);
  void schedule(const std::function<void(float)>& callback, float interval, const std::string& key);
  void scheduleOnce(const std::function<void(float)>& callback, float delay,
                    const std::string& key);
  void unschedule(SEL_SCHEDULE selector);
  void unschedule(const std::string& key);
  bool isScheduled(SEL_SCHEDULE selector) const;
  bool isScheduled(const std::string& key) const;
  void unscheduleAllCallbacks();
  // Pauses or resumes this node's timers, actions and event listeners.
  virtual void pause();
  virtual void resume();

  // Actions.
  Action* runAction(Action* action);
  void stopAllActions();
  void stopAction(Action* action);
  void stopActionByTag(int tag);
  void stopAllActionsByTag(int tag);
  Action* getActionByTag(int tag) const;
  size_t getNumberOfRunningActions() const;

  // Drawing: visit applies the transform and draws children behind (negative z)
  // before the node and the rest after it.
  virtual void visit(Renderer& renderer, const AffineTransform& parentTransform,
                     uint32_t parentFlags);
  virtual void draw(Renderer& renderer, const AffineTransform& transform, uint32_t flags);

  Scheduler* getScheduler() const;
  ActionManager* getActionManager() const;
  EventDispatcher* getEventDispatcher() const;

 protected:
  Node();

  void insertChild(Node* child, int z);
  void cascadeOpacityToChildren();
  void cascadeColorToChildren();

  Vec2 position_;
  Vec2 anchorPoint_;
  Size contentSize_;
  float scaleX_ = 1;
  float scaleY_ = 1;
  float rotation_ = 0;
  bool visible_ = true;
  bool ignoreAnchor_ = false;
  bool running_ = false;
  bool reorderDirty_ = false;
  int localZOrder_ = 0;
  unsigned orderOfArrival_ = 0;
  int tag_ = INVALID_TAG;
  std::string name_;
  void* userData_ = nullptr;
  uint8_t opacity_ = 255;
  uint8_t displayedOpacity_ = 255;
  Color3B color_;
  Color3B displayedColor_;
  bool cascadeOpacity_ = false;
  bool cascadeColor_ = false;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
};

}  // namespace engine
