/*
 * Builds a popup from a stretchable board with a message, a close button and optional yes, no and
 * ok buttons. A tap goes from an OnClick method to handleButton, which runs the stored callback
 * and then queues the removal with the parent layer; the back key follows a path of its own. init
 * creates the board and the label before setPopSize lays them out, and the size stored there is
 * what later placement calls are measured against. showError reuses a tagged popup that is still
 * open instead of stacking another.
 */
#include "ui/PopLayer.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "ui/TouchSprite.h"

namespace {

constexpr uint8_t kDimOpacity = 196;
constexpr float kCloseInset = 28;
constexpr float kLabelMargin = 42;
constexpr float kLabelRise = 40;
constexpr float kLabelBottom = 31;
constexpr float kMessageFontSize = 20;
constexpr int kBoardZ = 1;
// From here on the values order the board's children: a background lies under the message, and the
// close button above the other buttons.
constexpr int kBackgroundZ = 5;
constexpr int kLabelZ = 7;
constexpr int kYesZ = 20;
constexpr int kNoZ = 30;
constexpr int kOkZ = 40;
constexpr int kCloseZ = 100;
constexpr uint8_t kSelectedOpacity = 200;
constexpr engine::Color3B kSelectedColor{200, 200, 200};

void playClick() {
  if (selvo::AppManager* manager = selvo::AppManager::existingAppManager())
    manager->playSoundEffect("BTN_CLICK");
}

}  // namespace

void PopLayer::showError(KvLayer& owner, const std::string& message,
                         const std::function<void()>& open) {
  if (PopLayer* shown = openErrorPopup(owner)) {
    std::string text = message;
    // A bar stands for a line break, so "Lost|Retry" is shown on two lines.
    std::replace(text.begin(), text.end(), '|', '\n');
    shown->setMessage(text);
    return;
  }
  const size_t before = owner.getLayerStack().size();
  open();
  // open may add nothing; without growth the last entry would be an older layer, which must not
  // get the tag.
  if (owner.getLayerStack().size() <= before) return;
  if (auto* popup = dynamic_cast<PopLayer*>(owner.getLayerStack().back()->layer))
    popup->setTag(kErrorTag);
}

PopLayer* PopLayer::openErrorPopup(const KvLayer& owner) {
  for (const _LayerData* entry : owner.getLayerStack()) {
    auto* popup = dynamic_cast<PopLayer*>(entry->layer);
    // A closing popup stays on the stack until the timer runs, and a message put there would
    // vanish with it.
    if (popup && popup->getTag() == kErrorTag && !popup->isClosing()) return popup;
  }
  return nullptr;
}

engine::Node* makePopSelectedImage(const char* image, const engine::Color3B& color) {
  engine::Sprite* sprite = engine::Sprite::create(image ? image : "");
  if (!sprite) return nullptr;
  sprite->setOpacity(kSelectedOpacity);
  sprite->setColor(color);
  const float width = sprite->getContentSize().width;
  // Shrinks the pressed picture by one unit of width: 100 wide gives a scale of 0.99. Widths up to
  // 1 are left alone, which also avoids a division by zero.
  if (width > 1) sprite->setScale((width - 1) / width);
  return sprite;
}

PopLayer* PopLayer::create() {
  auto* layer = new PopLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PopLayer::init() {
  if (!KvLayer::init(engine::Color4B(0, 0, 0, kDimOpacity))) return false;
  // The 6 by 6 patch at (21, 21) is what stretches both ways, so the corners keep their shape when
  // the board is resized.
  m_board = engine::Scale9Sprite::create("common/popup.png", engine::Rect(21, 21, 6, 6));
  if (!m_board) return false;
  m_board->setPosition(240, 400);
  addChild(m_board, kBoardZ);

  m_closeButton = TouchSprite::create("common/popup_close.png", nullptr, nullptr, this,
                                      click_selector(PopLayer::OnClick_Close));
  if (m_closeButton) {
    m_closeButton->setAnchorPoint(engine::Vec2(0, 0));
    m_closeButton->setSelectedImageAutoCreate();
    m_board->addChild(m_closeButton, kCloseZ);
  }

  m_messageLabel = engine::Label::createWithSystemFont("", "", kMessageFontSize, engine::Size(),
                                                       engine::TextHAlignment::CENTER,
                                                       engine::TextVAlignment::TOP);
  m_messageLabel->setTextColor(engine::Color4B(0, 0, 0, 255));
  m_board->addChild(m_messageLabel, kLabelZ);

  setPopSize(kDefaultWidth, kDefaultHeight);
  return true;
}

void PopLayer::setPopSize(float width, float height) {
  m_width = width;
  m_height = height;
  m_board->setContentSize(engine::Size(width, height));
  // For 300 by 200 the close button sits at (272, 172) and the label at (150, 140), with lines
  // wrapped at 258; the height of 0 lets the text grow as needed.
  if (m_closeButton) m_closeButton->setPosition(width - kCloseInset, height - kCloseInset);
  if (m_messageLabel) {
    m_messageLabel->setPosition(width / 2, height / 2 + kLabelRise);
    m_messageLabel->setDimensions(width - kLabelMargin, 0);
  }
}

void PopLayer::setMessage(const std::string& text) {
  if (m_messageLabel) m_messageLabel->setString(text);
}

void PopLayer::setMessagePositionY(float r) {
  if (!m_messageLabel) return;
  // NaN falls to 0.
  r = r > 0 ? std::min(r, 1.0f) : 0.0f;
  // With a board height of 242, r = 0 gives 31, 0.5 gives 131 and 1 gives 231.
  m_messageLabel->setPositionY(kLabelBottom + r * (m_height - kLabelMargin));
}

void PopLayer::setBackground(engine::Node* node, float fx, float fy) {
  if (!node) return;
  // Fractions of the current size; a later setPopSize does not move the node.
  node->setPosition(fx * m_width, fy * m_height);
  m_board->addChild(node, kBackgroundZ);
}

void PopLayer::setMessageLabel(engine::Label* label) {
  if (!label || label == m_messageLabel) return;
  if (m_messageLabel) m_board->removeChild(m_messageLabel, true);
  m_messageLabel = label;
  // A label that already has a parent stays there. The new label keeps its own position and width
  // until setPopSize or setMessagePositionY is next called.
  if (!label->getParent()) m_board->addChild(label, kLabelZ);
}

void PopLayer::hide_Back_Btn() {
  // This also changes the back key, which runs the ok callback when the close button is not
  // visible.
  if (m_closeButton) m_closeButton->setVisible(false);
}

TouchSprite* PopLayer::addButton(const char* image, float x, float y, int z, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(image, nullptr, nullptr, this, handler);
  if (!button) return nullptr;
  if (engine::Node* selected = makePopSelectedImage(image, kSelectedColor))
    button->setSelectedImage(selected);
  button->setPosition(x, y);
  m_board->addChild(button, z);
  return button;
}

TouchSprite* PopLayer::addYesBtn(const char* image, float x, float y, engine::Ref* target,
                                 SEL_CallFunc callback) {
  m_yes = {target, callback};
  return addButton(image, x, y, kYesZ, click_selector(PopLayer::OnClick_Yes));
}

TouchSprite* PopLayer::addNoBtn(const char* image, float x, float y, engine::Ref* target,
                                SEL_CallFunc callback) {
  m_no = {target, callback};
  return addButton(image, x, y, kNoZ, click_selector(PopLayer::OnClick_No));
}

TouchSprite* PopLayer::addOkBtn(const char* image, float x, float y, engine::Ref* target,
                                SEL_CallFunc callback) {
  m_ok = {target, callback};
  return addButton(image, x, y, kOkZ, click_selector(PopLayer::OnClick_Ok));
}

void PopLayer::closeLater() {
  if (!m_closing) {
    if (KvLayer* parent = getParentLayer()) parent->removeLayerLater(this);
  }
  m_closing = true;
}

void PopLayer::OnClick_Hide_End() { closeLater(); }

bool PopLayer::handleButton(tagCLICK_EVENT_ID id, bool inside, const PopCallback& callback) {
  if (!isInputEnabled() || !inside) return false;
  // Returning true claims the touch at its start; the callback waits for a release inside the
  // button.
  if (id != CLICK_EVENT_ENDED) return true;
  // The callback may drop the last outside reference to this popup.
  retain();
  playClick();
  callback();
  closeLater();
  release();
  return true;
}

bool PopLayer::OnClick_Yes(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
  return handleButton(id, inside, m_yes);
}

bool PopLayer::OnClick_No(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
  return handleButton(id, inside, m_no);
}

bool PopLayer::OnClick_Ok(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
  return handleButton(id, inside, m_ok);
}

bool PopLayer::OnClick_Close(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
  return handleButton(id, inside, PopCallback());
}

void PopLayer::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  KvLayer::onKeyReleased(key, event);
  if (key != engine::KeyCode::KEY_BACK || !isKeyInputEnabled() || !isLayerRunning()) return;
  retain();
  m_no();
  // With no visible close button, back also counts as ok, so a popup with just an ok button still
  // answers its owner.
  if (!m_closeButton || !m_closeButton->isVisible()) m_ok();
  closeLater();
  release();
}
