// The title's side panel: the dim cover behind it, its play-game items, the slide in
// and out, and the drag that lets a quick flick to the right close it.
#include "core/AppManager.h"
#include "core/DesignArea.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "screens/TitleScene.h"
#include "screens/TitleWidgets.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr uint8_t kDimOpacity = 96;
constexpr float kItemX = 170;
constexpr uint8_t kItemDisabledOpacity = 128;
constexpr engine::Color3B kItemDisabledColor{120, 120, 120};
// Items from index 0 up to this one switch with the sign-in state.
constexpr int kSignInGatedItems = 5;
// Links buildSidePanel, which gives the caption this name, to setItemEnabled, which looks the
// caption up by it.
constexpr const char* kItemCaption = "caption";

// Builds a fresh sprite from the item's normal picture, half transparent (128 of 255) and tinted
// grey, so no separate disabled artwork is needed.
engine::Node* disabledLook(const char* image) {
  engine::Sprite* sprite = engine::Sprite::create(image);
  sprite->setOpacity(kItemDisabledOpacity);
  sprite->setColor(kItemDisabledColor);
  return sprite;
}

// A disabled item is dimmed as a whole: its icon by the button's disabled image, its
// caption here, so that the caption does not look usable on its own.
void setItemEnabled(TouchSprite* item, bool enabled) {
  // An item whose button could not be created stays null in m_sideItems, so callers may pass it on
  // unchecked.
  if (!item) return;
  item->setEnabled(enabled);
  if (engine::Node* caption = item->getChildByName(kItemCaption)) {
    caption->setColor(enabled ? engine::Color3B{255, 255, 255} : kItemDisabledColor);
    caption->setOpacity(enabled ? 255 : kItemDisabledOpacity);
  }
}

}  // namespace

// Creates the cover and the panel in their closed state; showGplus only reveals and moves them.
// The cover is added before the panel, so the panel is drawn above it.
void TitleScene::buildSidePanel() {
  m_dimBack = TouchSprite::createWithNodes(nullptr, nullptr, nullptr, this,
                                           click_selector(TitleScene::onClick_GplusBlackBack));
  if (m_dimBack) {
    // The cover has no image to take a size from, so the touch area is set to the whole design
    // area by hand.
    m_dimBack->setContentSize(engine::Size(kDesignWidth, kDesignHeight));
    m_dimBack->setPosition(kDesignWidth / 2, kDesignHeight / 2);
    // A sprite without a texture draws nothing; the colour layer is its black cover.
    m_dimBack->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, kDimOpacity),
                                                   kDesignWidth, kDesignHeight));
    m_dimBack->setVisible(false);
    addChild(m_dimBack);
  }

  m_sidePanel = TouchSprite::create("title/slide.png", nullptr, nullptr, this,
                                    click_selector(TitleScene::onClick_GplusBack));
  if (!m_sidePanel) return;
  // With the anchor in the lower left corner, kSideOpenX, kSideParkedX and kSideY all give the
  // position of that corner.
  m_sidePanel->setAnchorPoint({0, 0});
  m_sidePanel->setPosition(kSideParkedX, kSideY);
  addChild(m_sidePanel);

  struct Item {
    const char* image;
    const char* text;
    float y;
    SEL_CLICK handler;
  };
  // The rows must stand in the order of SideItem, because the loop index becomes the index in
  // m_sideItems. The first kSignInGatedItems rows must be the ones that need a sign-in. Sign-in
  // and sign-out share y 60, as checkGoogleLogin shows just one of them at a time.
  const Item items[kSideItemCount] = {
      {"title/slide_multi.png", "title/txt_slide_multi.png", 533,
       click_selector(TitleScene::onClick_MultiPlayer)},
      {"title/slide_achieve.png", "title/txt_slide_achieve.png", 443,
       click_selector(TitleScene::onClick_GameAchiv)},
      {"title/slide_leader.png", "title/txt_slide_leader.png", 353,
       click_selector(TitleScene::onClick_GameLeader)},
      {"title/slide_friend.png", "title/txt_slide_friend.png", 263,
       click_selector(TitleScene::onClick_Invite)},
      {"title/slide_invite.png", "title/txt_slide_invite.png", 173,
       click_selector(TitleScene::onClick_InviteView)},
      {"title/slide_signin.png", nullptr, 60, click_selector(TitleScene::onClick_GooLogin)},
      {"title/slide_signout.png", nullptr, 60, click_selector(TitleScene::onClick_GooLogout)},
  };
  for (int i = 0; i < kSideItemCount; ++i) {
    TouchSprite* button = titlewidgets::addButton(m_sidePanel, items[i].image, kItemX, items[i].y,
                                                  this, items[i].handler);
    m_sideItems[i] = button;
    if (!button) continue;
    // Sign-in and sign-out get no disabled look: they are switched by visibility and not by
    // setItemEnabled.
    if (i < kSignInGatedItems) button->setDisabledImage(disabledLook(items[i].image));
    if (items[i].text) {
      const engine::Size& size = button->getContentSize();
      if (engine::Node* caption =
              titlewidgets::addImage(button, items[i].text, size.width / 2, size.height / 2))
        caption->setName(kItemCaption);
    }
  }
  m_sidePanel->setOpacity(0);
}

// Reads the state afresh through signedIn(), so it serves success and failure reports alike.
// Turning input on here also ends the lock of lockTouchForRequest before its time runs out, so a
// caller that needs a new lock must set it after this call.
void TitleScene::checkGoogleLogin() {
  const bool in = signedIn();
  if (m_sideItems[kSideSignIn]) m_sideItems[kSideSignIn]->setVisible(!in);
  if (m_sideItems[kSideSignOut]) m_sideItems[kSideSignOut]->setVisible(in);
  for (int i = 0; i < kSignInGatedItems; ++i) setItemEnabled(m_sideItems[i], in);
  if (!isUpLayerExistAndModal()) setInputEnabled(true);
}

// Slides the panel from x 480 to 131 in 0.25 s. m_sideMoving is set at once, but m_sideOpen only
// in onSideSlideInDone, so during the slide the panel counts as moving and not yet open.
void TitleScene::showGplus() {
  if (!m_sidePanel) return;
  m_sideMoving = true;
  m_dragStart = m_dragEnd = engine::Vec2();
  m_dragStartMs = m_dragEndMs = 0;
  if (m_dimBack) m_dimBack->setVisible(true);
  // Stopping a slide also drops the callback at its end, so an interrupted slide cannot set the
  // flags of the new one.
  m_sidePanel->stopAllActions();
  m_sidePanel->setOpacity(255);
  m_sidePanel->setVisible(true);
  m_sidePanel->setPosition(kSideParkedX, kSideY);
  m_sidePanel->runAction(engine::Sequence::create(
      engine::MoveTo::create(kSideSlideSeconds, engine::Vec2(kSideOpenX, kSideY)),
      engine::DelayTime::create(kSideSettleSeconds),
      engine::CallFunc::create([this] { onSideSlideInDone(); }), nullptr));
  showPlusButton(false);
}

void TitleScene::onSideSlideInDone() {
  m_sideOpen = true;
  m_sideMoving = false;
}

// The reverse of showGplus. m_sideOpen stays true until onSideSlideOutDone, so m_sideMoving is
// what tells a closing panel from an open one. The slide starts at kSideOpenX even when a drag had
// moved the panel further right.
void TitleScene::hideGplus() {
  if (!m_sidePanel) return;
  m_sideMoving = true;
  m_sidePanel->stopAllActions();
  m_sidePanel->setOpacity(255);
  m_sidePanel->setVisible(true);
  m_sidePanel->setPosition(kSideOpenX, kSideY);
  m_sidePanel->runAction(engine::Sequence::create(
      engine::MoveTo::create(kSideSlideSeconds, engine::Vec2(kSideParkedX, kSideY)),
      engine::DelayTime::create(kSideSettleSeconds),
      engine::CallFunc::create([this] { onSideSlideOutDone(); }), nullptr));
}

// The cover stays up until the panel is parked and goes only here, together with the return of the
// plus button.
void TitleScene::onSideSlideOutDone() {
  if (m_dimBack) m_dimBack->setVisible(false);
  m_sidePanel->setOpacity(0);
  m_sidePanel->setPosition(kSideParkedX, kSideY);
  m_sideOpen = false;
  m_sideMoving = false;
  showPlusButton(true);
}

// Undoes the shift of a drag that did not close the panel; y is left alone because dragging
// changes only x.
void TitleScene::snapSidePanel() {
  if (m_sidePanel) m_sidePanel->setPositionX(kSideOpenX);
}

bool TitleScene::onClick_GplusBlackBack(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                        bool inside) {
  // Works while either the side panel or the option panel is up, but not during a slide, when a
  // second hideGplus would restart the movement.
  if (!isInputEnabled() || !(m_sideOpen || m_optionShown) || m_sideMoving) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK");
  // With only the option panel up, the tap makes the click sound and is consumed, but closes
  // nothing.
  if (m_sideOpen) hideGplus();
  return true;
}

bool TitleScene::onClick_GplusBack(engine::Ref*, engine::Touch* touch, tagCLICK_EVENT_ID id, int,
                                   bool inside) {
  if (!sideGuard() || !touch) return false;
  // A finger that leaves the panel cancels the drag: the panel returns to its open place and no
  // flick is judged.
  if (!inside) {
    snapSidePanel();
    return false;
  }
  // The point is taken in the scene's space, not the panel's, so moving the panel under the finger
  // does not alter the measured distance.
  const engine::Vec2 point = convertTouchToNodeSpace(touch);
  const int64_t now = AppManager::sharedAppManager()->svrTimeMs;
  switch (id) {
    case CLICK_EVENT_BEGAN:
      m_dragStartMs = now;
      m_dragStart = point;
      break;
    case CLICK_EVENT_MOVED: {
      // Follows only to the right, and slower than the finger.
      const float offset = (point.x - m_dragStart.x) * kDragDamping;
      // Small movements leave the panel still. A finger 60 to the right gives 18, below the 21
      // needed; 100 gives 30 and puts the panel at x 161.
      if (offset > kDragFollowOffset) m_sidePanel->setPositionX(kSideOpenX + offset);
      break;
    }
    case CLICK_EVENT_ENDED:
      m_dragEndMs = now;
      m_dragEnd = point;
      // Both limits must hold: 80 to the right in 300 ms closes the panel, while the same distance
      // in 600 ms snaps it back. Exactly 70 is too short, and exactly 499 ms is still quick
      // enough.
      if (m_dragEnd.x - m_dragStart.x > kFlickDistance &&
          m_dragEndMs - m_dragStartMs <= kFlickMaxMs)
        hideGplus();
      else
        snapSidePanel();
      break;
  }
  return true;
}

}  // namespace selvo
