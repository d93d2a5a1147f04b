/*
 * Shows a scrolling map of stage buttons and leads from it into play or back to the title. init
 * builds the screen once from the save data, so the open, cleared and star states are those of the
 * moment the scene was made. After that, scrolling only switches buttons between shown and hidden,
 * while touches go through onClick_Stage, which compares a stored start point with the current one
 * to tell a tap from a drag. Both ways out turn the layer's input off before they replace the
 * scene, so the first one taken wins.
 */
#include "screens/StageScene.h"

#include <cmath>
#include <string>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/event/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "game/NumberText.h"
#include "game/PlayEntry.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "screens/StagePath.h"
#include "screens/TitleScene.h"
#include "ui/KVZoomScrollView.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr float kScoreFontSize = 20;
// The score zone's caption on the left and the total on the right, never touching.
constexpr float kScoreLeft = 5;
constexpr float kScoreRight = 275;
constexpr float kScoreGap = 8;
// How far a button and its connector reach below and above its centre.
constexpr float kButtonReachDown = 50;
constexpr float kButtonReachUp = 94;

// A null scene leaves the current one running. When the fade cannot be made, the new scene is put
// in directly, so a missing effect does not block the change.
void replaceWithFade(engine::Scene* next) {
  if (!next) return;
  if (engine::TransitionFade* fade = engine::TransitionFade::create(StageScene::kFadeSeconds, next))
    engine::Director::getInstance()->replaceScene(fade);
  else
    engine::Director::getInstance()->replaceScene(next);
}

// Returns null and leaves the parent unchanged when the image cannot be made, so a caller that
// hangs children on the result has to test it first.
engine::Sprite* addImage(engine::Node* parent, const char* file, const engine::Vec2& anchor,
                         float x, float y) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) return nullptr;
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(x, y);
  parent->addChild(sprite);
  return sprite;
}

// anchorX decides which way the text grows from x: 0 keeps its left edge there, 1 its right edge.
// The caption uses 0 and the total 1, so the two grow towards each other.
engine::Label* addScoreText(engine::Node* parent, const std::string& text, float anchorX, float x) {
  engine::Label* label = engine::Label::createWithSystemFont(text, "", kScoreFontSize);
  if (!label) return nullptr;
  label->setTextColor(engine::Color4B(255, 255, 255, 255));
  label->setAnchorPoint({anchorX, 0.5f});
  label->setPosition(x, 15);
  parent->addChild(label);
  return label;
}

}  // namespace

engine::Scene* StageScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (StageScene* layer = StageScene::create()) scene->addChild(layer);
  return scene;
}

// Only a layer whose init succeeded goes to the autorelease pool. A failed one is deleted here, so
// the caller gets either a usable layer or null and has nothing to delete.
StageScene* StageScene::create() {
  auto* layer = new StageScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool StageScene::init() {
  if (!KvLayer::init()) return false;
  buildLayout();
  host::sendTrackerScreenInfo("STAGE");
  return true;
}

void StageScene::buildLayout() {
  engine::Node* background = addImage(this, "bg/bg.png", {0, 0}, 0, 0);
  // Without the background image the scroll view hangs on the layer itself, so the stages can
  // still be reached.
  if (!background) background = this;
  addImage(this, "bg/top.png", {0.5f, 1}, 240, 800);

  m_scrollView = KVZoomScrollView::create();
  if (m_scrollView) {
    m_scrollView->setContentSize(engine::Size(stagepath::kContentWidth, stagepath::kViewHeight));
    m_scrollView->setInnerContainerSize(
        engine::Size(stagepath::kContentWidth, stagepath::kContentHeight));
    m_scrollView->setAnchorPoint({0, 0});
    m_scrollView->setPosition(0, 0);
    m_scrollView->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    // The list is a child of the background, which joined the layer first, so the top image, the
    // subtitle and the score zone added to the layer lie over it.
    background->addChild(m_scrollView);

    engine::LayerColor* container = engine::LayerColor::create(
        engine::Color4B(0, 0, 0, 0), stagepath::kContentWidth, stagepath::kContentHeight);
    m_scrollView->addChild(container);
    buildPath(container);

    // The map is moved before the listener is attached, so this move is not reported to it. The
    // direct showButtonsInView call further down sets the first visibility instead, and needs the
    // buttons that buildPath has just made.
    m_scrollView->setInnerContainerPosition({0, stagepath::initialContentY(nextStage())});
    m_scrollView->addEventListener([this](engine::Ref*, engine::ui::ScrollView::EventType type) {
      if (type == engine::ui::ScrollView::EventType::CONTAINER_MOVED) showButtonsInView();
    });
    showButtonsInView();
  }

  addImage(this, "stage/subtitle.png", {0.5f, 0.5f}, 240, 698);
  if (engine::Sprite* zone = addImage(this, "stage/scorezone.png", {0.5f, 0.5f}, 240, 668))
    buildScoreZone(zone);

  if (TouchSprite* back = TouchSprite::create("common/back.png", nullptr, nullptr, this,
                                              click_selector(StageScene::onClick_Menu))) {
    back->setSelectedImageAutoCreate();
    back->setPosition(45, 701);
    addChild(back);
  }
}

void StageScene::buildPath(engine::Node* container) {
  const SaveData* save = AppManager::sharedAppManager()->saveData;
  const int quest = save ? save->getQuestIndex() : 0;
  const int cleared = save ? save->getClearQuestIndex() : -1;
  m_stageButtons.reserve(stagepath::kStageCount);
  for (int i = 0; i < stagepath::kStageCount; ++i) {
    stagepath::StageState state;
    // With quest 5 and cleared 3, stages 0 to 5 are open and 0 to 3 also get their star counts.
    // Without save data quest is 0 and cleared is -1, so stage 0 alone is open and none counts as
    // cleared, which is why save can be used for the stars without another test.
    state.open = i <= quest;
    state.cleared = state.open && i <= cleared;
    if (state.cleared) state.stars = save->getSingleStageStarPoint(i);
    if (TouchSprite* button = stagepath::addStageButton(container, i, state, this,
                                                        click_selector(StageScene::onClick_Stage)))
      m_stageButtons.push_back(button);
  }
  // The cast turns a negative index into a huge one, so the single comparison below rejects both
  // ends of the range, and then no button is marked.
  const size_t next = static_cast<size_t>(nextStage());
  if (next < m_stageButtons.size()) stagepath::markNextStage(m_stageButtons[next]);
}

int StageScene::nextStage() const {
  const SaveData* save = AppManager::sharedAppManager()->saveData;
  return save ? stagepath::nextStageToPlay(save->getQuestIndex(), save->getClearQuestIndex()) : 0;
}

void StageScene::buildScoreZone(engine::Node* zone) {
  const SaveData* save = AppManager::sharedAppManager()->saveData;
  engine::Label* caption = addScoreText(
      zone, AppManager::sharedAppManager()->getstringDataStr("totalscore"), 0, kScoreLeft);
  engine::Label* total = addScoreText(zone, "", 1, kScoreRight);
  // The total gets the width the caption leaves over. If the caption ends at 105, that is 275 -
  // 105 - 8 = 162; without a caption it is 275 - 5 - 8 = 262.
  const float captionRight = caption ? caption->getBoundingBox().getMaxX() : kScoreLeft;
  showNumber(total, save ? save->getSingleStageScoreTotalPoint() : 0,
             kScoreRight - captionRight - kScoreGap);
}

void StageScene::showButtonsInView() {
  if (!m_scrollView) return;
  // The container's y goes negative as the map is scrolled up the path, so its negation is the
  // path height at the view's lower edge. At y = -1000 bottom is 1000, and a button is shown if
  // its centre is above 1000 - 94 = 906 and less than 50 over the upper edge.
  const float bottom = -m_scrollView->getInnerContainerPosition().y;
  const float top = bottom + m_scrollView->getContentSize().height;
  for (TouchSprite* button : m_stageButtons) {
    const float y = button->getPositionY();
    button->setVisible(y + kButtonReachUp > bottom && y - kButtonReachDown < top);
  }
}

// The touch is converted into the scroll view's own space, where the view port starts at 0, 0
// however far the map has been scrolled.
bool StageScene::isInView(const engine::Touch* touch) const {
  if (!m_scrollView || !touch) return false;
  const engine::Vec2 p = m_scrollView->convertToNodeSpace(touch->getLocation());
  const engine::Size& view = m_scrollView->getContentSize();
  return engine::Rect(0, 0, view.width, view.height).containsPoint(p);
}

// One axis over its limit is enough, and the limits themselves still count as a tap: 107 across
// with 93 down passes, 94 down does not.
bool StageScene::movedTooFar() const {
  return std::abs(m_touchStartX - m_touchCurrentX) > kTapSlopX ||
         std::abs(m_touchStartY - m_touchCurrentY) > kTapSlopY;
}

bool StageScene::onClick_Stage(engine::Ref*, engine::Touch* touch, tagCLICK_EVENT_ID id, int tag,
                               bool inside) {
  if (!isInputEnabled() || !inside || !touch) return false;
  const engine::Vec2 point = touch->getLocationInView();
  switch (id) {
    case CLICK_EVENT_BEGAN:
      // A button showing past the edge of the view port is under the score zone.
      if (!isInView(touch)) return false;
      m_touchStartX = m_touchCurrentX = point.x;
      m_touchStartY = m_touchCurrentY = point.y;
      return true;
    case CLICK_EVENT_MOVED:
      m_touchCurrentX = point.x;
      m_touchCurrentY = point.y;
      return !movedTooFar();
    case CLICK_EVENT_ENDED:
      // The end point is not stored, so the distance tested is that of the last move event, or
      // zero if there was none. A drag ends here without starting a stage.
      if (movedTooFar()) return true;
      AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK");
      startStage(tag);
      return true;
  }
  return false;
}

void StageScene::startStage(int stage) {
  if (!isInputEnabled() || stage < 0 || stage >= stagepath::kStageCount) return;
  // Switched off before the fade, so a second tap or a back key timer still running finds the
  // input off and starts no second scene change.
  setInputEnabled(false);
  AppManager* manager = AppManager::sharedAppManager();
  if (manager->startInfo) manager->startInfo->hostFlag = true;
  replaceWithFade(createPlayScene({GameData::kModeStage, stage}));
}

bool StageScene::onClick_Menu(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  if (!isInputEnabled()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK");
  host::showAd(0);
  goToTitle();
  return true;
}

void StageScene::goToTitle() {
  if (!isInputEnabled()) return;
  setInputEnabled(false);
  replaceWithFade(TitleScene::scene());
}

// m_entered is not reset once set, so it only holds the key back until the layer has been entered
// for the first time.
void StageScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  if (key == engine::KeyCode::KEY_BACK && isKeyInputEnabled() && isLayerRunning() && m_entered)
    scheduleOnce(schedule_selector(StageScene::backKeyTimer), kBackKeyDelay);
  KvLayer::onKeyReleased(key, event);
}

// goToTitle tests the input again: a stage started during the half second of delay has switched it
// off, and then the timer changes no scene.
void StageScene::backKeyTimer(float) {
  unschedule(schedule_selector(StageScene::backKeyTimer));
  host::showAd(0);
  goToTitle();
}

void StageScene::onEnter() {
  KvLayer::onEnter();
  m_entered = true;
  host::showAd(0);
  host::hideMidAd();
}

void StageScene::onExitTransitionDidStart() {
  KvLayer::onExitTransitionDidStart();
  // The manager is used only if it still exists, so leaving the scene does not create one just to
  // stop the music.
  if (AppManager* manager = AppManager::existingAppManager()) manager->stopBackgroundTrack();
  host::hideMidAd();
}

}  // namespace selvo
