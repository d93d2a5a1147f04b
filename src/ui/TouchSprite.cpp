/*
 * Turns a one-by-one touch listener into a button with up to three child images. The constructor
 * binds the listener to the four touch methods, onEnter registers it and onExit removes it, so the
 * button gets touches only while it is on a running scene. onTouchBegan decides whether to claim a
 * touch; moves and the end of a claimed touch then go through OnClick to the owner's handler. The
 * enabled flag and the set of installed images decide which image shows at rest.
 */
#include "ui/TouchSprite.h"

#include "engine/event/EventDispatcher.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/scene/SpriteFrame.h"

namespace {

constexpr uint8_t kAutoSelectedOpacity = 200;
constexpr uint8_t kAutoDisabledOpacity = 196;
constexpr engine::Color3B kAutoDisabledColor{55, 55, 55};

engine::Node* spriteFromFile(const char* file) {
  return file ? engine::Sprite::create(file) : nullptr;
}

engine::Node* spriteFromFrameName(const char* name) {
  return name ? engine::Sprite::createWithSpriteFrameName(name) : nullptr;
}

// A copy of an image node that shows the same texture rectangle.
engine::Sprite* copyOfImage(engine::Node* image) {
  // A node that is not a sprite, or has no texture, gives an empty sprite, because the auto-create
  // methods use the result without a null check.
  auto* sprite = dynamic_cast<engine::Sprite*>(image);
  if (!sprite || !sprite->getTexture()) return engine::Sprite::create();
  return engine::Sprite::createWithTexture(sprite->getTexture(), sprite->getTextureRect());
}

}  // namespace

TouchSprite::TouchSprite() {
  m_listener = engine::EventListenerTouchOneByOne::create();
  // This reference keeps the listener alive after onExit has removed it, so the same one can be
  // registered again on the next onEnter.
  m_listener->retain();
  m_listener->setSwallowTouches(true);
  m_listener->onTouchBegan = [this](engine::Touch* t, engine::Event* e) {
    return onTouchBegan(t, e);
  };
  m_listener->onTouchMoved = [this](engine::Touch* t, engine::Event* e) { onTouchMoved(t, e); };
  m_listener->onTouchEnded = [this](engine::Touch* t, engine::Event* e) { onTouchEnded(t, e); };
  m_listener->onTouchCancelled = [this](engine::Touch* t, engine::Event* e) {
    onTouchCancelled(t, e);
  };
}

TouchSprite::~TouchSprite() {
  // The callbacks capture this, so the dispatcher has to let go of the listener before the sprite
  // is gone.
  if (engine::EventDispatcher* dispatcher = getEventDispatcher())
    dispatcher->removeEventListener(m_listener);
  engine::safeRelease(m_listener);
}

TouchSprite* TouchSprite::create(const char* normal, const char* selected, const char* disabled,
                                 engine::Ref* target, SEL_CLICK handler) {
  return createWithNodes(spriteFromFile(normal), spriteFromFile(selected), spriteFromFile(disabled),
                         target, handler);
}

TouchSprite* TouchSprite::createWithSpriteFrameName(const char* normal, const char* selected,
                                                    const char* disabled, engine::Ref* target,
                                                    SEL_CLICK handler) {
  return createWithNodes(spriteFromFrameName(normal), spriteFromFrameName(selected),
                         spriteFromFrameName(disabled), target, handler);
}

TouchSprite* TouchSprite::createWithNodes(engine::Node* normal, engine::Node* selected,
                                          engine::Node* disabled, engine::Ref* target,
                                          SEL_CLICK handler) {
  auto* sprite = new TouchSprite();
  if (sprite->engine::Sprite::init() &&
      sprite->initWithNormalSprite(normal, selected, disabled, target, handler)) {
    sprite->autorelease();
    return sprite;
  }
  delete sprite;
  return nullptr;
}

bool TouchSprite::initWithNormalSprite(engine::Node* normal, engine::Node* selected,
                                       engine::Node* disabled, engine::Ref* target,
                                       SEL_CLICK handler) {
  setTarget(target, handler);
  if (normal) {
    addChild(normal, kNormalZ, kNormalTag);
    normal->setVisible(true);
    normal->setAnchorPoint(engine::Vec2(0, 0));
    // Touches are tested against this size, so the normal image alone sets the touch area; the
    // selected and disabled images do not change it.
    setContentSize(normal->getContentSize());
    m_normalImage = normal;
  }
  if (selected) installImage(m_selectedImage, selected, kSelectedZ, kSelectedTag);
  if (disabled) installImage(m_disabledImage, disabled, kDisabledZ, kDisabledTag);
  // Also settles the first look: the normal image visible, the other two hidden.
  setEnabled(true);
  m_selected = false;
  return true;
}

void TouchSprite::setTarget(engine::Ref* target, SEL_CLICK handler) {
  m_target = target;
  m_handler = handler;
  // Only a non-null target switches touches on. Passing null later leaves the flag set, but
  // OnClick then returns false and no new touch is claimed.
  if (target) m_touchEnable = true;
}

// Does not remove an image already in slot; the setters do that first. Anchoring at (0, 0) lines
// the image's lower-left corner up with the normal image. It starts hidden until the next
// visibility update.
void TouchSprite::installImage(engine::Node*& slot, engine::Node* image, int z, int tag) {
  addChild(image, z, tag);
  image->setVisible(false);
  image->setAnchorPoint(engine::Vec2(0, 0));
  slot = image;
}

void TouchSprite::onEnter() {
  engine::Sprite::onEnter();
  getEventDispatcher()->addEventListenerWithSceneGraphPriority(m_listener, this);
}

void TouchSprite::onExit() {
  getEventDispatcher()->removeEventListener(m_listener);
  engine::Sprite::onExit();
}

bool TouchSprite::isUsable() const {
  return m_touchEnable && m_enabled && getIsParentVisible(this) && m_handler;
}

bool TouchSprite::onTouchBegan(engine::Touch* touch, engine::Event*) {
  m_currentEvent = CLICK_EVENT_BEGAN;
  if (!containsTouchLocation(touch) || !isUsable()) return false;
  // The owner is asked before anything changes on screen: a handler that returns false refuses the
  // touch, which stays unclaimed and can go on to a node behind.
  if (!OnClick(this, touch, CLICK_EVENT_BEGAN, getTag(), true)) return false;
  selected();
  return true;
}

void TouchSprite::onTouchMoved(engine::Touch* touch, engine::Event*) {
  m_currentEvent = CLICK_EVENT_MOVED;
  // A claimed touch goes on reporting after the finger slides off. The pressed look follows the
  // finger, and the handler learns the position through inside.
  const bool inside = containsTouchLocation(touch);
  if (inside) {
    selected();
  } else {
    unselected();
  }
  if (isUsable()) OnClick(this, touch, CLICK_EVENT_MOVED, getTag(), inside);
}

void TouchSprite::onTouchEnded(engine::Touch* touch, engine::Event*) {
  m_currentEvent = CLICK_EVENT_ENDED;
  const bool inside = containsTouchLocation(touch);
  // A button that was disabled or hidden in mid-touch sends its owner no ended event.
  if (!m_touchEnable || !m_enabled || !getIsParentVisible(this)) return;
  unselected();
  // Keeps the sprite alive while the owner's handler may remove it.
  touchDelegateRetain();
  // Sent for a release outside the button too, so a handler has to check inside before it counts
  // this as a press. The returned value has no effect here.
  OnClick(this, touch, CLICK_EVENT_ENDED, getTag(), inside);
  touchDelegateRelease();
}

// Restores the look only; the owner's handler gets no call for a cancelled touch.
void TouchSprite::onTouchCancelled(engine::Touch*, engine::Event*) { unselected(); }

void TouchSprite::touchDelegateRetain() { retain(); }
void TouchSprite::touchDelegateRelease() { release(); }

void TouchSprite::selected() {
  m_selected = true;
  if (!m_normalImage) return;
  if (m_disabledImage) m_disabledImage->setVisible(false);
  if (m_selectedImage) {
    m_normalImage->setVisible(false);
    m_selectedImage->setVisible(true);
  } else {
    // Without a selected image the normal one stays up, so the button does not vanish while
    // pressed.
    m_normalImage->setVisible(true);
  }
}

void TouchSprite::unselected() {
  m_selected = false;
  // A disabled button must keep its disabled look when a touch leaves it, so the normal image is
  // not simply brought back.
  if (!m_enabled) {
    updateImagesVisibility();
    return;
  }
  if (m_normalImage) m_normalImage->setVisible(true);
  if (m_selectedImage) m_selectedImage->setVisible(false);
  if (m_disabledImage) m_disabledImage->setVisible(false);
}

void TouchSprite::setEnabled(bool enabled) {
  m_enabled = enabled;
  updateImagesVisibility();
}

void TouchSprite::updateImagesVisibility() {
  // A disabled button without a disabled image goes on showing its normal one.
  const bool showDisabled = !m_enabled && m_disabledImage;
  if (m_normalImage) m_normalImage->setVisible(!showDisabled);
  if (m_selectedImage) m_selectedImage->setVisible(false);
  if (m_disabledImage) m_disabledImage->setVisible(showDisabled);
}

void TouchSprite::setSelectedImage(engine::Node* image) {
  // Going on with the installed image would remove it, possibly freeing it, and then add it again.
  // The normal image is turned down because a node can have only one parent.
  if (image == m_normalImage || image == m_selectedImage) return;
  if (m_selectedImage) removeChild(m_selectedImage, true);
  m_selectedImage = nullptr;
  if (image) installImage(m_selectedImage, image, kSelectedZ, kSelectedTag);
  updateImagesVisibility();
}

// Null takes the disabled image away; a disabled button then shows the normal one.
void TouchSprite::setDisabledImage(engine::Node* image) {
  if (image == m_normalImage || image == m_disabledImage) return;
  if (m_disabledImage) removeChild(m_disabledImage, true);
  m_disabledImage = nullptr;
  if (image) installImage(m_disabledImage, image, kDisabledZ, kDisabledTag);
  updateImagesVisibility();
}

void TouchSprite::setSelectedImageAutoCreate() {
  if (!m_normalImage) return;
  engine::Sprite* image = copyOfImage(m_normalImage);
  const float width = m_normalImage->getContentSize().width;
  // Makes the copy one unit narrower: a width of 100 gives a scale of 99 / 100 = 0.99, on both
  // axes. The test keeps a zero width out of the division.
  if (width > 0) image->setScale((width - 1) / width);
  image->setOpacity(kAutoSelectedOpacity);
  setSelectedImage(image);
}

void TouchSprite::setDisabledImageAutoCreate() {
  if (!m_normalImage) return;
  engine::Sprite* image = copyOfImage(m_normalImage);
  image->setColor(kAutoDisabledColor);
  image->setOpacity(kAutoDisabledOpacity);
  setDisabledImage(image);
}

void TouchSprite::setOpacity(uint8_t opacity) {
  engine::Sprite::setOpacity(opacity);
  // Replaces the lower opacity that auto-created images start with, so they end up as solid as the
  // normal image.
  for (engine::Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
    if (image) image->setOpacity(opacity);
}

void TouchSprite::setColor(const engine::Color3B& color) {
  engine::Sprite::setColor(color);
  // Likewise replaces the dark tint of an auto-created disabled image.
  for (engine::Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
    if (image) image->setColor(color);
}

engine::Rect TouchSprite::rect() const {
  const engine::Size& s = getContentSize();
  const engine::Vec2& a = getAnchorPoint();
  // The origin is the anchor point, to match the anchor-relative position in
  // containsTouchLocation. A 100 x 40 button anchored at (0.5, 0.5) gives (-50, -20, 100, 40).
  return {-a.x * s.width, -a.y * s.height, s.width, s.height};
}

bool TouchSprite::containsTouchLocation(const engine::Touch* touch) const {
  return touch && rect().containsPoint(convertTouchToNodeSpaceAR(touch));
}

bool TouchSprite::getIsParentVisible(const engine::Node* node) {
  if (!node) return false;
  // Starts at the node itself and goes up to the root, since a hidden ancestor hides the button
  // without touching the button's own flag.
  for (const engine::Node* n = node; n; n = n->getParent())
    if (!n->isVisible()) return false;
  return true;
}

bool TouchSprite::OnClick(engine::Ref* sender, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                          bool inside) {
  // A missing target or handler counts as a refusal, which makes onTouchBegan leave the touch
  // alone.
  if (!m_target || !m_handler) return false;
  return (m_target->*m_handler)(sender, touch, id, tag, inside);
}
