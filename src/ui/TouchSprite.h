// A button: shows a normal, selected or disabled image (child nodes) and reports the
// phases of a touch on itself to its owner's click handler. Its one-by-one listener
// swallows claimed touches, so the front-most button under a finger gets the touch.
#pragma once

#include "engine/scene/Sprite.h"
#include "ui/ClickEvent.h"

namespace engine {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace engine

class TouchSprite : public engine::Sprite {
 public:
  static constexpr int kNormalTag = 10;
  static constexpr int kSelectedTag = 20;
  static constexpr int kDisabledTag = 30;
  // Negative, so children added at z 0 or above draw over the images. Among the images, disabled
  // lies over selected and selected over normal.
  static constexpr int kNormalZ = -30;
  static constexpr int kSelectedZ = -20;
  static constexpr int kDisabledZ = -10;

  // File names may be null (no such image).
  static TouchSprite* create(const char* normal, const char* selected, const char* disabled,
                             engine::Ref* target, SEL_CLICK handler);
  static TouchSprite* createWithSpriteFrameName(const char* normal, const char* selected,
                                                const char* disabled, engine::Ref* target,
                                                SEL_CLICK handler);
  // Any of the nodes may be null; those given become children of the button. With a null target
  // the button ignores touches until setTarget supplies one.
  static TouchSprite* createWithNodes(engine::Node* normal, engine::Node* selected,
                                      engine::Node* disabled, engine::Ref* target,
                                      SEL_CLICK handler);
  // Meant for a fresh button: it adds the images without removing earlier ones.
  bool initWithNormalSprite(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                            engine::Ref* target, SEL_CLICK handler);

  // Returns true to claim the touch; the other three are called only for a claimed one.
  virtual bool onTouchBegan(engine::Touch* touch, engine::Event* event);
  virtual void onTouchMoved(engine::Touch* touch, engine::Event* event);
  virtual void onTouchEnded(engine::Touch* touch, engine::Event* event);
  virtual void onTouchCancelled(engine::Touch* touch, engine::Event* event);
  // Called as a pair around the handler in onTouchEnded. An override of one must match the other,
  // or the reference count drifts.
  virtual void touchDelegateRetain();
  virtual void touchDelegateRelease();
  // These two change the look and the selected flag without calling the owner's handler.
  virtual void selected();
  virtual void unselected();
  virtual bool isSelected() const { return m_selected; }
  // Refreshes the images as well, which ends a pressed look.
  virtual void setEnabled(bool enabled);
  virtual bool isEnabled() const { return m_enabled; }
  virtual void updateImagesVisibility();

  // The target is not retained, so it must outlive the button or be replaced through another call.
  void setTarget(engine::Ref* target, SEL_CLICK handler);
  void setSelectedImage(engine::Node* image);
  void setDisabledImage(engine::Node* image);
  void setSelectedImageAutoCreate();
  void setDisabledImageAutoCreate();
  engine::Node* getNormalImage() const { return m_normalImage; }
  engine::Node* getSelectedImage() const { return m_selectedImage; }
  engine::Node* getDisabledImage() const { return m_disabledImage; }
  // The latest phase seen. A touch that onTouchBegan turns down sets it too, while a cancel leaves
  // it as it was.
  tagCLICK_EVENT_ID getCurrentEvent() const { return m_currentEvent; }

  void setOpacity(uint8_t opacity) override;
  void setColor(const engine::Color3B& color) override;
  void onEnter() override;
  void onExit() override;

  engine::Rect rect() const;
  bool containsTouchLocation(const engine::Touch* touch) const;
  static bool getIsParentVisible(const engine::Node* node);
  bool OnClick(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
               bool inside);

 protected:
  // Protected because buttons come from the create functions, which hand them out autoreleased.
  TouchSprite();
  ~TouchSprite() override;

 private:
  bool isUsable() const;
  void installImage(engine::Node*& slot, engine::Node* image, int z, int tag);

  tagCLICK_EVENT_ID m_currentEvent = CLICK_EVENT_BEGAN;
  // Holds one reference from the constructor to the destructor.
  engine::EventListenerTouchOneByOne* m_listener = nullptr;
  bool m_touchEnable = false;
  bool m_enabled = true;
  bool m_selected = false;
  engine::Ref* m_target = nullptr;
  SEL_CLICK m_handler = nullptr;
  // The three images are children of this node, which keeps them alive; null means there is no
  // such image.
  engine::Node* m_normalImage = nullptr;
  engine::Node* m_selectedImage = nullptr;
  engine::Node* m_disabledImage = nullptr;
};
