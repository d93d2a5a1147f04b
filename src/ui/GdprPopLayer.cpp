/*
 * Shows a dimmed popup whose buttons report the owner's choice through stored callbacks. The add
 * methods store a callback and build its button; a tap runs through the matching OnClick method
 * into handleButton, which calls back and, except for the extra button, asks the parent layer to
 * remove the popup a moment later. m_answered is shared by the buttons, the back key and onExit,
 * so that onExit reports no only when nothing was answered before. init must have succeeded before
 * buttons are added, because they hang on m_board.
 */
#include "ui/GdprPopLayer.h"

#include "core/AppManager.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "ui/TouchSprite.h"

namespace {

constexpr uint8_t kDimOpacity = 196;
constexpr engine::Color3B kSelectedColor{125, 147, 185};
constexpr int kCloseZ = 100;

void playClick() {
  if (selvo::AppManager* manager = selvo::AppManager::existingAppManager())
    manager->playSoundEffect("BTN_CLICK");
}

}  // namespace

GdprPopLayer* GdprPopLayer::create() {
  auto* layer = new GdprPopLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool GdprPopLayer::init() {
  if (!KvLayer::init()) return false;
  // Sprites without a texture draw nothing here, so the dimming is a colour layer of the
  // design size over the visible area.
  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const engine::Vec2 origin = director->getVisibleOrigin();
  engine::LayerColor* dim =
      engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity), 480, 800);
  // Layers ignore their anchor by default, which would put the lower-left corner at the given
  // point. With the anchor in use, a visible area of 480 by 800 at (0, 0) centres the layer at
  // (240, 400).
  dim->setIgnoreAnchorPointForPosition(false);
  dim->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  dim->setPosition(origin.x + visible.width / 2, origin.y + visible.height / 2);
  addChild(dim);

  m_board = engine::Sprite::create("gdpr/board.webp");
  if (!m_board) return false;
  m_board->setPosition(240, 400);
  addChild(m_board);

  m_closeButton = TouchSprite::create("gdpr/bt_close.webp", nullptr, nullptr, this,
                                      click_selector(GdprPopLayer::OnClick_Close));
  if (m_closeButton) {
    m_closeButton->setSelectedImageAutoCreate();
    m_closeButton->setPosition(410, 412);
    // Starts hidden; an owner that wants it can show it through getCloseButton.
    m_closeButton->setVisible(false);
    m_board->addChild(m_closeButton, kCloseZ);
  }
  return true;
}

TouchSprite* GdprPopLayer::addButton(const char* image, float x, float y, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  if (!button) return nullptr;
  if (engine::Node* selected = makePopSelectedImage(image, kSelectedColor))
    button->setSelectedImage(selected);
  button->setPosition(x, y);
  m_board->addChild(button, 0);
  return button;
}

TouchSprite* GdprPopLayer::addYesBtn(const char* image, float x, float y, engine::Ref* target,
                                     SEL_CallFunc callback) {
  m_yes = {target, callback};
  return addButton(image, x, y, click_selector(GdprPopLayer::OnClick_Yes));
}

TouchSprite* GdprPopLayer::addNoBtn(const char* image, float x, float y, engine::Ref* target,
                                    SEL_CallFunc callback) {
  // Stored before the button is made, so the back key and onExit can still answer no if the
  // picture yields no button.
  m_no = {target, callback};
  return addButton(image, x, y, click_selector(GdprPopLayer::OnClick_No));
}

TouchSprite* GdprPopLayer::addOkBtn(const char* image, float x, float y, engine::Ref* target,
                                    SEL_CallFunc callback) {
  m_ok = {target, callback};
  return addButton(image, x, y, click_selector(GdprPopLayer::OnClick_Ok));
}

TouchSprite* GdprPopLayer::addExtraBtn(const char* image, float x, float y, engine::Ref* target,
                                       SEL_CallFunc callback) {
  m_extra = {target, callback};
  return addButton(image, x, y, click_selector(GdprPopLayer::OnClick_Extra));
}

void GdprPopLayer::hide_CloseX_Btn() {
  if (m_closeButton) m_closeButton->setVisible(false);
}

void GdprPopLayer::closeLater() {
  // A repeated call must not queue the removal twice; the popup stays on the stack until the
  // parent's timer runs.
  if (!m_closing) {
    if (KvLayer* parent = getParentLayer()) parent->removeLayerLater(this);
  }
  m_closing = true;
}

void GdprPopLayer::OnClick_Hide_End() { closeLater(); }

bool GdprPopLayer::handleButton(tagCLICK_EVENT_ID id, bool inside, const PopCallback& callback,
                                bool close) {
  if (!isInputEnabled() || !inside) return false;
  if (id != CLICK_EVENT_ENDED) return true;
  retain();
  playClick();
  // Marked before the callback: if that removes the popup at once, onExit must not add a no to the
  // answer. The extra button leaves the mark alone, so a later removal still reports no.
  if (close) m_answered = true;
  callback();
  if (close) closeLater();
  release();
  return true;
}

bool GdprPopLayer::OnClick_Yes(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  return handleButton(id, inside, m_yes, true);
}

bool GdprPopLayer::OnClick_No(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  return handleButton(id, inside, m_no, true);
}

bool GdprPopLayer::OnClick_Ok(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  return handleButton(id, inside, m_ok, true);
}

bool GdprPopLayer::OnClick_Extra(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                 bool inside) {
  return handleButton(id, inside, m_extra, false);
}

bool GdprPopLayer::OnClick_Close(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                 bool inside) {
  // None of the stored callbacks is passed, yet the popup counts as answered, so its removal does
  // not report no.
  return handleButton(id, inside, PopCallback(), true);
}

void GdprPopLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  KvLayer::onKeyReleased(key, event);
  if (key != engine::KeyCode::KEY_BACK || !isKeyInputEnabled() || !isLayerRunning()) return;
  // A second back press in the short wait before removal must not call the owner again.
  if (m_answered) return;
  m_answered = true;
  retain();
  if (m_no.isSet()) {
    m_no();
    closeLater();
  } else {
    // Without a no callback the popup is not closed here; that is left to the hide callback.
    m_hide();
  }
  release();
}

void GdprPopLayer::onExit() {
  KvLayer::onExit();
  if (m_answered) return;
  m_answered = true;
  m_no();
}

void GdprPopLayer::addBoardImage(const char* image, float x, float y) {
  if (!m_board || !image) return;
  engine::Sprite* sprite = engine::Sprite::create(image);
  sprite->setPosition(x, y);
  m_board->addChild(sprite);
}
