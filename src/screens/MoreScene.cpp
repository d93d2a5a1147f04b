/*
 * Builds the screen once, in init(), from what MoreManager holds at that moment: getIconlist()
 * fills m_icons and m_decoration, and layOut() turns them into sprites and buttons. Pictures that
 * finish loading later do not reach a screen already built. An icon's tag carries its index into
 * m_icons, which is how onClick_Icon() finds the package. The click handlers act on the end event
 * alone, and the ways back to the title turn input off before goTitle() replaces the scene.
 */
#include "screens/MoreScene.h"

#include <algorithm>

#include "core/AppManager.h"
#include "core/DesignArea.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "host/HostCalls.h"
#include "screens/TitleScene.h"
#include "ui/TouchSprite.h"

namespace {

using selvo::kDesignHeight;
using selvo::kDesignWidth;

constexpr engine::Color3B kSelectedTint{125, 147, 185};
constexpr uint8_t kInstalledOpacity = 75;
constexpr float kPulseScale = 1.03f;
constexpr float kPulseSeconds = 0.35f;
constexpr float kPulsePause = 0.01f;

// The grid of one layout; margins and steps are fractions of the design size.
struct GridLayout {
  int rows;
  int columns;
  float left;
  float bottom;
  float columnStep;
  float rowStep;
  float moreHeight;
};

// Indexed by m_layout: 0 is the wide grid, 1 the tall one. Both must hold kIconCount cells, 2 x 6
// and 4 x 3, since addIcon() derives the row from the index without a check.
constexpr GridLayout kGrids[] = {
    {2, 6, 0.03f, 0.25f, 0.159f, 0.285f, 0.027f},
    {4, 3, 0.047f, 0.164f, 0.328f, 0.179f, 0.02f},
};

void playClick() {
  // Uses an existing manager and does not create one for a click; without it the click is silent.
  if (selvo::AppManager* manager = selvo::AppManager::existingAppManager())
    manager->playSoundEffect("BTN_CLICK");
}

// A button from a picture, pressed look the same picture tinted.
TouchSprite* makeButton(const std::string& file, engine::Ref* target, SEL_CLICK handler) {
  // Two sprites from one file, because the tint must colour the pressed look alone. A missing
  // picture gives null, and the callers then leave that button out.
  engine::Sprite* normal = engine::Sprite::create(file);
  engine::Sprite* selected = engine::Sprite::create(file);
  if (!normal || !selected) return nullptr;
  selected->setColor(kSelectedTint);
  return TouchSprite::createWithNodes(normal, selected, nullptr, target, handler);
}

}  // namespace

engine::Scene* MoreScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (MoreScene* layer = MoreScene::create()) scene->addChild(layer);
  return scene;
}

MoreScene* MoreScene::create() {
  auto* layer = new MoreScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool MoreScene::init() {
  if (!KvLayer::init()) return false;
  MoreManager* manager = MoreManager::getInstance();
  // A value other than kLayoutTall falls back to 0, which keeps the index into kGrids in range.
  m_layout = manager->getLayout() == MoreManager::kLayoutTall ? 1 : 0;
  if (manager->isViewReady()) {
    manager->getIconlist(m_icons, m_decoration);
    layOut();
  }
  host::sendTrackerScreenInfo("MORE");
  return true;
}

void MoreScene::layOut() {
  engine::Sprite* background = engine::Sprite::create(m_decoration.background);
  if (!background) return;
  const engine::Size size = background->getContentSize();
  // Empty sizes are turned away before the divisions below; without a background no icon or button
  // is added either.
  if (size.width <= 0 || size.height <= 0) return;
  background->setPosition(kDesignWidth / 2, kDesignHeight / 2);
  background->setScaleX(kDesignWidth / size.width);
  background->setScaleY(kDesignHeight / size.height);
  addChild(background);
  // The background stretches separately on each axis, but icons and buttons take the smaller ratio
  // on both and stay undistorted: ratios of 0.5 and 0.6 give 0.5.
  const float scale = std::min(kDesignWidth / size.width, kDesignHeight / size.height);
  m_hasContent = true;

  for (int k = 0; k < MoreManager::kIconCount; ++k) addIcon(k, scale);

  const GridLayout& grid = kGrids[m_layout];
  if (TouchSprite* close =
          makeButton(m_decoration.close, this, click_selector(MoreScene::onClick_Start))) {
    close->setAnchorPoint(engine::Vec2(1, 1));
    close->setPosition(kDesignWidth, kDesignHeight);
    close->setScale(scale);
    close->setTag(kCloseTag);
    addChild(close);
  }
  if (TouchSprite* more =
          makeButton(m_decoration.more, this, click_selector(MoreScene::onClick_More))) {
    more->setAnchorPoint(engine::Vec2(0, 0));
    more->setPosition(grid.left * kDesignWidth, grid.moreHeight * kDesignHeight);
    more->setScale(scale);
    more->setTag(kMoreTag);
    addChild(more);
  }
  if (TouchSprite* start =
          makeButton(m_decoration.start, this, click_selector(MoreScene::onClick_Start))) {
    const engine::Size button = start->getContentSize();
    // This is the button's centre, so half its scaled size is worked in to make the right margin
    // equal the left one and the lower edge level with the more button.
    start->setPosition(kDesignWidth - grid.left * kDesignWidth - scale * button.width / 2,
                       grid.moreHeight * kDesignHeight + scale * button.height / 2);
    start->setScale(scale);
    start->setTag(kStartTag);
    addChild(start);
    // ScaleTo sets an absolute value, so both targets are multiplied by scale; a bare 1.03 would
    // lose the fitted size.
    start->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::ScaleTo::create(kPulseSeconds, kPulseScale * scale),
                                 engine::DelayTime::create(kPulsePause),
                                 engine::ScaleTo::create(kPulseSeconds, scale), nullptr)));
  }
}

void MoreScene::addIcon(int index, float scale) {
  const GridLayout& grid = kGrids[m_layout];
  // Row 0 is the lowest. Index 7 on the wide grid is row 1, column 1: the frame's left edge lies
  // at 0.03 + 0.159 = 0.189 of the width, its lower edge at 0.25 + 0.285 = 0.535 of the height.
  const int row = index / grid.columns;
  const int column = index % grid.columns;
  engine::Sprite* frame = engine::Sprite::create(m_decoration.iconFrame);
  if (!frame) return;
  const engine::Size frameSize = frame->getContentSize();
  frame->setScale(scale);
  frame->setPosition(grid.left * kDesignWidth + grid.columnStep * kDesignWidth * column +
                         scale * frameSize.width / 2,
                     grid.bottom * kDesignHeight + grid.rowStep * kDesignHeight * row +
                         scale * frameSize.height / 2);
  addChild(frame);

  const _IconInfo& game = m_icons[index];
  TouchSprite* icon = makeButton(game.image, this, click_selector(MoreScene::onClick_Icon));
  if (!icon) return;
  icon->setAnchorPoint(engine::Vec2(0.5f, 1));
  // The icon is the frame's child and takes on its scale, so the unscaled frame size is right here
  // and the icon sets no scale of its own.
  icon->setPosition(frameSize.width / 2, frameSize.height);
  icon->setTag(kIconTag + index);
  frame->addChild(icon);
  if (game.state != 1) return;
  icon->setOpacity(kInstalledOpacity);
  if (engine::Sprite* badge = engine::Sprite::create(m_decoration.installed)) {
    badge->setAnchorPoint(engine::Vec2(0.5f, 0));
    badge->setPosition(icon->getContentSize().width / 2, 0);
    icon->addChild(badge);
  }
}

void MoreScene::onEnter() {
  KvLayer::onEnter();
  host::hideAd();
  host::hideMidAd();
}

void MoreScene::onKeyReleased(engine::KeyCode key, engine::Event*) {
  if (key != engine::KeyCode::KEY_BACK || !isKeyInputEnabled() || !isLayerRunning()) return;
  setInputEnabled(false);
  goTitle();
}

bool MoreScene::onClick_Icon(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int tag,
                             bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (id != CLICK_EVENT_ENDED) return true;
  // Tag 107 is icon 7; the range check keeps other tags from reading outside m_icons.
  const int index = tag - kIconTag;
  if (index < 0 || index >= MoreManager::kIconCount) return true;
  const std::string& package = m_icons[index].package;
  host::sendTrackerInfo("MORE", "MOREGAME", "SELECT", package, 1);
  host::cross_goMarketApp(host::kStore, package);
  return true;
}

bool MoreScene::onClick_Start(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int tag,
                              bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (id != CLICK_EVENT_ENDED) return true;
  // Start and close share this handler and differ only in the tracked label. With input off, a
  // second tap is refused at the top and cannot start another transition.
  setInputEnabled(false);
  host::sendTrackerInfo("MORE", "MOREGAME", "SELECT", tag == kCloseTag ? "CLOSE" : "START", 1);
  goTitle();
  playClick();
  return true;
}

bool MoreScene::onClick_More(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int, bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (id != CLICK_EVENT_ENDED) return true;
  host::sendTrackerInfo("MORE", "MOREGAME", "SELECT", "MORE", 1);
  host::goGoogleKorvane();
  playClick();
  return true;
}

void MoreScene::goTitle() {
  engine::Scene* title = selvo::TitleScene::scene();
  if (!title) return;
  if (engine::TransitionFade* fade = engine::TransitionFade::create(kFadeSeconds, title))
    engine::Director::getInstance()->replaceScene(fade);
  else
    engine::Director::getInstance()->replaceScene(title);
}
