/*
 * Builds two scrolling panels from a file of numbered paragraphs, each with a check box, and moves
 * on once both are ticked. init loads the texts and calls addPanel for each panel; both click
 * handlers go through toggle, which flips a tick and, when both are set, schedules agreeEndTime.
 * That step stores the agreement, then fades to the consent screen if one is needed and otherwise
 * to the logo scene.
 */
#include "consent/AgreeScene.h"

#include <algorithm>

#include "consent/GdprManager.h"
#include "consent/GdprScene.h"
#include "core/AppManager.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "engine/ui/ScrollView.h"
#include "host/HostCalls.h"
#include "promo/CrossManager.h"
#include "ui/TouchSprite.h"

namespace {

constexpr float kPanelWidth = 480;
constexpr float kPanelHeight = 300;
// The border width on each side of the text view: 480 - 2 * 21 = 438 wide and 300 - 2 * 21 = 258
// high. A change to one of these sizes needs the others adjusted.
constexpr float kPanelInset = 21;
constexpr float kViewWidth = 438;
constexpr float kViewHeight = 258;
constexpr float kFontSize = 20;
constexpr const char* kBoxImage = "agree/notice_check_00.png";
constexpr const char* kMarkImage = "agree/notice_check_01.png";
constexpr const char* kLanguage = "ko_KR";

// The terms are Korean whatever the device says, so Han characters take Korean forms.
class KoreanLabels {
 public:
  // The default language is a static setting of Label that would outlast this screen, so the old
  // value is saved here and put back by the destructor.
  KoreanLabels() : m_previous(engine::Label::getDefaultLanguage()) {
    engine::Label::setDefaultLanguage(kLanguage);
  }
  ~KoreanLabels() { engine::Label::setDefaultLanguage(m_previous); }

 private:
  std::string m_previous;
};

engine::Scheduler* scheduler() { return engine::Director::getInstance()->getScheduler(); }

}  // namespace

engine::Scene* AgreeScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  if (AgreeScene* layer = AgreeScene::create()) scene->addChild(layer);
  return scene;
}

AgreeScene* AgreeScene::create() {
  auto* layer = new AgreeScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  // A layer whose init failed was never autoreleased, so it is deleted directly.
  delete layer;
  return nullptr;
}

AgreeScene::~AgreeScene() {
  // Drops an agreeEndTime still waiting for its delay, so no timer is left for a destroyed layer.
  scheduler()->unschedule(schedule_selector(AgreeScene::agreeEndTime), this);
}

std::string AgreeScene::paragraphKey(int number) {
  return "agree_cotent_" + std::to_string(number);
}

std::string AgreeScene::paragraph(int number) const {
  auto it = m_texts.find(paragraphKey(number));
  // A missing or non-text entry gives an empty paragraph, so a gap in the numbering does not stop
  // the panel from being built.
  if (it == m_texts.end() || it->second.getType() != engine::Value::Type::STRING) return {};
  return it->second.asString();
}

bool AgreeScene::init() {
  if (!KvLayer::init()) return false;
  engine::FileUtils* files = engine::FileUtils::getInstance();
  // Must come before the addPanel calls, which look up their paragraphs in m_texts.
  m_texts = files->getValueMapFromFile(files->fullPathForFilename(kTextFile));

  engine::Director* director = engine::Director::getInstance();
  const engine::Size visible = director->getVisibleSize();
  const float centreX = visible.width / 2;
  const float centreY = visible.height / 2;
  {
    // Lives just for this block, so both panels get Korean labels and the previous language is
    // back before init returns.
    KoreanLabels korean;
    m_serviceBox =
        addPanel(centreX, centreY + 250, kServiceFirst, kServiceLast,
                 click_selector(AgreeScene::onClick_Agree), m_serviceMark, m_serviceParagraphs);
    m_personalBox =
        addPanel(centreX, centreY - 150, kPersonalFirst, kPersonalLast,
                 click_selector(AgreeScene::onClick_Agree2), m_personalMark, m_personalParagraphs);
  }
  host::sendTrackerScreenInfo("AGREE");
  return true;
}

TouchSprite* AgreeScene::addPanel(float x, float y, int first, int last, SEL_CLICK handler,
                                  engine::Sprite*& mark, std::vector<engine::Label*>& paragraphs) {
  engine::Scale9Sprite* panel =
      engine::Scale9Sprite::create("common/popup.png", engine::Rect(21, 21, 6, 6));
  if (!panel) return nullptr;
  panel->setContentSize(engine::Size(kPanelWidth, kPanelHeight));
  panel->setPosition(x, y);
  addChild(panel);

  engine::ui::ScrollView* view = engine::ui::ScrollView::create();
  if (!view) return nullptr;
  view->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
  view->setContentSize(engine::Size(kViewWidth, kViewHeight));
  view->setAnchorPoint(engine::Vec2(0, 0));
  view->setPosition(kPanelInset, kPanelInset);
  view->setBounceEnabled(true);
  view->setScrollBarEnabled(true);
  panel->addChild(view);

  // Stacked from the bottom so that the first paragraph ends at the top.
  paragraphs.clear();
  float height = 0;
  // Runs from last to first, each label sitting on the height reached so far. If the last is 40
  // high and the first 60, they are placed at 0 and 40 and the total is 100.
  for (int number = last; number >= first; --number) {
    engine::Label* label = engine::Label::createWithSystemFont(
        paragraph(number), "", kFontSize, engine::Size(kViewWidth, 0), engine::TextHAlignment::LEFT,
        engine::TextVAlignment::TOP);
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(engine::Vec2(0.5f, 0));
    label->setPosition(kViewWidth / 2, height);
    view->addChild(label);
    paragraphs.push_back(label);
    height += label->getContentSize().height;
  }
  // The labels were collected from the bottom up, while the getters promise top to bottom.
  std::reverse(paragraphs.begin(), paragraphs.end());
  view->setInnerContainerSize(engine::Size(kViewWidth, height));
  // Lines up the top of the text with the top of the view, so reading starts at the first
  // paragraph. Text 1000 high puts the container at 258 - 1000 = -742.
  view->setInnerContainerPosition(engine::Vec2(0, kViewHeight - height));

  TouchSprite* box = TouchSprite::create(kBoxImage, nullptr, nullptr, this, handler);
  if (!box) return nullptr;
  // The pressed look is the same box image, tinted, slightly transparent and a little larger.
  if (engine::Sprite* selected = engine::Sprite::create(kBoxImage)) {
    selected->setColor(engine::Color3B{207, 202, 95});
    selected->setOpacity(200);
    selected->setScale(1.01f);
    box->setSelectedImage(selected);
  }
  // Relative to the panel, so the box is centred across it and 50 below its lower edge.
  box->setPosition(kPanelWidth / 2, -50);
  panel->addChild(box);

  mark = engine::Sprite::create(kMarkImage);
  if (mark) {
    mark->setPosition(17, 13);
    mark->setVisible(false);
    box->addChild(mark);
  }
  return box;
}

bool AgreeScene::toggle(tagCLICK_EVENT_ID id, bool inside, bool& ticked, engine::Sprite* mark) {
  if (!isInputEnabled() || !inside) return false;
  // Other touch events inside the box are accepted without changing anything; the tick flips only
  // when the touch ends inside.
  if (id != CLICK_EVENT_ENDED) return true;
  // The manager may not exist yet, and then the click is silent but still counts.
  if (selvo::AppManager* manager = selvo::AppManager::existingAppManager())
    manager->playSoundEffect("BTN_CLICK");
  ticked = !ticked;
  if (mark) mark->setVisible(ticked);
  // ticked refers to one of the two members tested below, so the test already sees the new state
  // and either box can be the second one ticked. A timer already waiting is left alone, so its
  // delay does not start over.
  const auto selector = schedule_selector(AgreeScene::agreeEndTime);
  if (m_serviceTicked && m_personalTicked && !scheduler()->isScheduled(selector, this))
    scheduler()->schedule(selector, this, 0, 0, kEndDelay, false);
  return true;
}

bool AgreeScene::onClick_Agree(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  return toggle(id, inside, m_serviceTicked, m_serviceMark);
}

bool AgreeScene::onClick_Agree2(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                bool inside) {
  return toggle(id, inside, m_personalTicked, m_personalMark);
}

void AgreeScene::agreeEndTime(float) {
  // Input goes off first, so the boxes cannot be toggled while the next scene fades in.
  setInputEnabled(false);
  scheduler()->unschedule(schedule_selector(AgreeScene::agreeEndTime), this);
  // Keeps a repeated call from replacing the scene twice.
  if (m_leaving) return;
  m_leaving = true;
  selvo::AppManager* manager = selvo::AppManager::sharedAppManager();
  manager->setAgree(true);
  engine::Director* director = engine::Director::getInstance();
  if (GdprManager::getInstance()->isConsentScreenNeeded())
    director->replaceScene(engine::TransitionFade::create(kGdprFade, GdprScene::scene()));
  else
    director->replaceScene(
        engine::TransitionFade::create(kLogoFade, manager->screenRoutes().logo()));
  CrossManager::getInstance()->setNotiOnKoreanAppname(manager->getstringDataStr("appname"));
}

void AgreeScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  KvLayer::onKeyReleased(key, event);
  // Leaving this way stores no agreement, since setAgree is called only in agreeEndTime.
  if (key != engine::KeyCode::KEY_BACK || !isKeyInputEnabled() || !isLayerRunning()) return;
  engine::Director::getInstance()->end();
}
