/*
 * Builds a strip with the text on it, hands it to the director as the notification node, and takes
 * it down again from a scheduled callback. The overlay keeps a reference of its own to the strip,
 * so the pointer can still be compared with the director's node later. Both hide and the
 * destructor clear the director's node when it is still this strip; one set since by other code
 * stays.
 */
#include "apps/desktop/ToastOverlay.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"

namespace selvo {

namespace {

constexpr float kFontSize = 20;
constexpr float kMaxTextWidth = 400;
constexpr float kPadding = 14;
constexpr float kBottomMargin = 90;
constexpr engine::Color4B kStripColour{30, 30, 30, 220};

}  // namespace

ToastOverlay::~ToastOverlay() {
  engine::Director* director = engine::Director::getInstance();
  director->getScheduler()->unschedule(schedule_selector(ToastOverlay::hide), this);
  if (m_node) {
    if (director->getNotificationNode() == m_node) director->setNotificationNode(nullptr);
    m_node->release();
  }
}

void ToastOverlay::show(const std::string& message) {
  engine::Director* director = engine::Director::getInstance();
  if (m_node) m_node->release();
  engine::Label* text = engine::Label::createWithSystemFont(
      message, "Sans", kFontSize, engine::Size(kMaxTextWidth, 0), engine::TextHAlignment::CENTER);
  const engine::Size textSize = text->getContentSize();
  const engine::Size win = director->getWinSize();
  // A text 300 wide gives a strip of 328. One 400 wide would need 428, which a window 420 wide
  // cuts to 400, leaving 10 clear at each side.
  const float width = std::min(win.width - 20, textSize.width + 2 * kPadding);
  const float height = textSize.height + 2 * kPadding;
  engine::LayerColor* strip = engine::LayerColor::create(kStripColour, width, height);
  strip->setPosition((win.width - width) / 2, kBottomMargin);
  text->setPosition(width / 2, height / 2);
  strip->addChild(text);
  m_node = strip;
  // Pairs with the release in hide, in the destructor or in the next show.
  m_node->retain();
  director->setNotificationNode(m_node);
  director->getScheduler()->schedule(schedule_selector(ToastOverlay::hide), this, 0, 0,
                                     kShowSeconds, false);
}

void ToastOverlay::hide(float) {
  engine::Director* director = engine::Director::getInstance();
  director->getScheduler()->unschedule(schedule_selector(ToastOverlay::hide), this);
  if (director->getNotificationNode() == m_node) director->setNotificationNode(nullptr);
  engine::safeRelease(m_node);
}

}  // namespace selvo
