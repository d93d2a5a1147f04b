/*
 * Runs the main menu: it builds the buttons, decides which of them may act, and starts the game
 * modes, the more-games screen or the host's services. scene registers the new layer with
 * AppManager for match reports. The end of the fade in marks the title as running and begins the
 * sign-in and promotion checks, and the start of leaving takes the registration back. The flags
 * for the panels and the transition are shared with the title's popups, option panel and back key,
 * and the button handlers here test them through a guard before they act.
 */
#include "screens/TitleScene.h"

#include <string>

#include "battle/GameData.h"
#include "battle/KvPlayGameMessage.h"
#include "config/VarList.h"
#include "core/AppManager.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "game/PlayEntry.h"
#include "host/HostCalls.h"
#include "screens/MoreManager.h"
#include "screens/MoreScene.h"
#include "screens/StageScene.h"
#include "screens/TitleLinks.h"
#include "screens/TitleWidgets.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

using titlewidgets::addButton;
using titlewidgets::addImage;

constexpr int kAnimationFrames = 7;
constexpr float kAnimationFrameSeconds = 0.1f;
constexpr float kAnimationPauseSeconds = 0.3f;
constexpr float kModeTextY = 31;
constexpr float kRoundTextDrop = 20;
constexpr const char* kCrossHomeImage = "title/callhome.png";

// The mode buttons' looping picture: seven frames, a pause, again.
void addModeAnimation(engine::Node* button, const char* prefix, float y) {
  // A button that could not be made arrives here as null and simply gets no picture.
  if (!button) return;
  engine::Animation* animation = engine::Animation::create();
  for (int i = 0; i < kAnimationFrames; ++i)
    animation->addSpriteFrameWithFile(prefix + std::string("0") + std::to_string(i) + ".png");
  // One round lasts a second: seven frames of 0.1 s, from the file ending in 00 to the one ending
  // in 06, and then a pause of 0.3 s.
  animation->setDelayPerUnit(kAnimationFrameSeconds);
  // The last frame stays up during the pause instead of jumping back to the picture shown before
  // the animation.
  animation->setRestoreOriginalFrame(false);
  engine::Sprite* sprite = engine::Sprite::create(prefix + std::string("00.png"));
  sprite->setPosition(button->getContentSize().width / 2, y);
  button->addChild(sprite);
  engine::Animate* animate = engine::Animate::create(animation);
  engine::DelayTime* pause = engine::DelayTime::create(kAnimationPauseSeconds);
  if (animate && pause)
    sprite->runAction(
        engine::RepeatForever::create(engine::Sequence::create(animate, pause, nullptr)));
}

void addText(engine::Node* button, const char* image, float x, float y) {
  if (button) addImage(button, image, x, y);
}

void replaceWithFade(engine::Scene* next) {
  if (!next) return;
  engine::Director::getInstance()->replaceScene(
      engine::TransitionFade::create(TitleScene::kFadeSeconds, next));
}

void trackMenu(const char* menu, const char* label) {
  host::sendTrackerInfo("TITLE", menu, "SELECT", label, 1);
}

void clickSound() { AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK"); }

}  // namespace

// Registration happens here and not in init, so a layer made with create alone gets no match
// reports. titleActive must be set as well, because onMessage and onSetData ignore everything
// while it is false. A layer that fails to build gives an empty scene.
engine::Scene* TitleScene::scene() {
  engine::Scene* scene = engine::Scene::create();
  TitleScene* layer = TitleScene::create();
  if (!layer) return scene;
  scene->addChild(layer);
  AppManager* app = AppManager::sharedAppManager();
  app->addKvPlayGameListener(layer);
  app->titleActive = true;
  // Tells the destructor that there is still a registration to take back.
  layer->m_registered = true;
  return scene;
}

TitleScene* TitleScene::create() {
  auto* layer = new TitleScene();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

TitleScene::~TitleScene() {
  host::hideMidAd();
  // The pending call holds a pointer to this layer, so it must be cancelled before the object is
  // gone.
  engine::Director::getInstance()->getScheduler()->unschedule(
      schedule_selector(TitleScene::changeTouchEnable), this);
  // A title that never started leaving must not stay in the listener list.
  AppManager* app = AppManager::existingAppManager();
  if (!app) return;
  // After an ordinary exit the flag is already false and this is skipped. That matters when a new
  // title has registered before the old one is destroyed: clearing titleActive now would make the
  // new title ignore its match reports.
  if (m_registered) {
    app->removeKvPlayGameListener(this);
    app->titleActive = false;
  }
  // Another title may have taken this place by now, so the pointer is cleared only if it still
  // names this layer.
  if (app->getMainLayer() == this) app->setMainLayer(nullptr);
}

bool TitleScene::init() {
  if (!KvLayer::init()) return false;
  engine::Sprite* background = addImage(this, "bg/bg.png", 240, 400);
  engine::Sprite* bar = engine::Sprite::create("bg/bar.png");
  bar->setAnchorPoint({0.5f, 0});
  bar->setPosition(240, 0);
  background->addChild(bar);
  addImage(background, "title/title.png", 240, 624);
  // The bar is the parent of two of these buttons, so it has to exist before they are built.
  buildMainButtons(bar);
  buildSidePanel();
  buildOptionPanel();

  m_sideOpen = false;
  m_sideMoving = false;
  m_optionShown = false;
  // Has to come before the tracking call below, which reads back the image that is put into slot 0
  // here.
  setUpCrossSlot();
  host::sendTrackerInfo("TITLE", "ZOZEZODAZEDU", "VIEW", VarList::getInstance()->getCross_ImgUrl(0),
                        1);
  checkGoogleLogin();
  host::sendTrackerScreenInfo("TITLE");
  return true;
}

// Puts slot 0 back to the built-in picture for each new title and marks it as not coming from the
// server. Image and link get the same value.
void TitleScene::setUpCrossSlot() {
  VarList* vars = VarList::getInstance();
  vars->setCrossOn(true);
  vars->setCross_Svr_OK(false);
  vars->setCross_ImgUrl(kCrossHomeImage, 0);
  vars->setCross_Link(kCrossHomeImage, 0);
}

void TitleScene::buildMainButtons(engine::Node* bar) {
  TouchSprite* survival = addButton(this, "title/main_button.png", 140, 420, this,
                                    click_selector(TitleScene::onClick_Single1));
  TouchSprite* stage = addButton(this, "title/main_button.png", 340, 420, this,
                                 click_selector(TitleScene::onClick_Single2));
  // Both buttons are made from the same image, so their captions are told apart by comparing
  // pointers. One that could not be made is skipped and the other still gets its text.
  for (TouchSprite* button : {survival, stage}) {
    if (!button) continue;
    const float x = button->getContentSize().width / 2;
    addText(button, button == survival ? "title/txt_main_survival.png" : "title/txt_main_stage.png",
            x, kModeTextY);
  }
  addModeAnimation(survival, "title/ani_survival", 112);
  addModeAnimation(stage, "title/ani_stage", 117);

  if (TouchSprite* battle = addButton(this, "title/main_multi.png", 240, 250, this,
                                      click_selector(TitleScene::onClick_MultiPlayer))) {
    const engine::Size& size = battle->getContentSize();
    addText(battle, "title/txt_main_multi.png", size.width / 2, size.height / 2);
  }
  // The two round buttons differ only in pictures, x and handler, so they go through one loop.
  // Their text is placed 20 below the centre of the button.
  struct Round {
    const char* image;
    const char* text;
    float x;
    SEL_CLICK handler;
  };
  for (const Round& round : {Round{"title/main_leader.png", "title/txt_main_leader.png", 340,
                                   click_selector(TitleScene::onClick_GameLeader)},
                             Round{"title/main_achieve.png", "title/txt_main_achieve.png", 140,
                                   click_selector(TitleScene::onClick_GameAchiv)}}) {
    if (TouchSprite* button = addButton(this, round.image, round.x, 135, this, round.handler)) {
      const engine::Size& size = button->getContentSize();
      addText(button, round.text, size.width / 2, size.height / 2 - kRoundTextDrop);
    }
  }

  addButton(this, "common/back.png", 45, 701, this, click_selector(TitleScene::onClick_Back));
  addButton(this, "title/option.png", 437, 701, this, click_selector(TitleScene::onClick_Option));
  addButton(this, "title/more_btn.png", 40, 30, this, click_selector(TitleScene::onClick_More));
  // This button and the share button are children of the bar, so their positions count from the
  // bar's lower left corner and not from the layer's.
  addButton(bar, "title/control.png", 445, 30, this, click_selector(TitleScene::onClick_Gplus));
  addButton(bar, "title/share.png", 176, 30, this, click_selector(TitleScene::onClick_GoShare));
  m_socialButton = addButton(this, "title/facebook_btn.png", 311, 30, this,
                             click_selector(TitleScene::onClick_GoFaceUrl));
  m_videoButton = addButton(this, "title/youtube_btn.png", 311, 30, this,
                            click_selector(TitleScene::onClick_GoYoutube));

  // The two links share one place and take turns between visits.
  AppManager* app = AppManager::sharedAppManager();
  // If the stored flag is true, this title shows the video button and stores false, so the next
  // title built shows the social one. The turn changes when the title is built, whether or not a
  // button is pressed.
  const bool video = app->getYoutubeShowOn();
  if (m_videoButton) m_videoButton->setVisible(video);
  if (m_socialButton) m_socialButton->setVisible(!video);
  app->setYoutubeShowOn(!video);
}

void TitleScene::onEnter() {
  KvLayer::onEnter();
  // Stays false until the fade in has ended. Until then the back key is ignored and showPlusButton
  // does nothing.
  m_titleRunning = false;
  checkVarVersion();
  host::showAd(0);
  host::hideMidAd();
  m_titleRunning = false;
}

void TitleScene::onEnterTransitionDidFinish() {
  KvLayer::onEnterTransitionDidFinish();
  // From here on the back key works and showPlusButton has an effect. The promotion popups wait
  // for this point too, so none opens in the middle of the fade.
  m_titleRunning = true;
  checkGoogleLogin();
  checkPopUpProcess();
  AppManager::sharedAppManager()->setMainLayer(this);
}

void TitleScene::onExitTransitionDidStart() {
  m_titleRunning = false;
  // At application end the manager is already gone: bringing it back here would leave
  // a second one behind, bound to a scheduler that is about to be destroyed.
  if (AppManager* app = AppManager::existingAppManager()) {
    // The registration ends when leaving begins, not when the layer is destroyed, so reports that
    // arrive during the fade out no longer reach this title.
    app->removeKvPlayGameListener(this);
    app->titleActive = false;
    // Keeps the destructor from taking back the registration a second time.
    m_registered = false;
    app->setMainLayer(nullptr);
    app->stopBackgroundTrack();
  }
  // The host is called directly because showPlusButton does nothing once m_titleRunning is false.
  host::plusBtn_visible(false, false);
  KvLayer::onExitTransitionDidStart();
}

// m_sideOpen is left out of this test, so the leaderboard and achievement handlers can serve both
// the main buttons and the items of the open side panel. Use menuGuard for a button that must be
// dead while that panel is open.
bool TitleScene::mainGuard() const { return isInputEnabled() && !m_sideMoving && !m_optionShown; }

bool TitleScene::menuGuard() const { return mainGuard() && !m_sideOpen; }

// Requires m_optionShown where mainGuard forbids it, so the two cannot pass together and a touch
// on a main button behind the option panel has no effect.
bool TitleScene::optionGuard() const {
  return isInputEnabled() && !m_sideOpen && !m_sideMoving && m_optionShown;
}

// Differs from menuGuard only in m_sideOpen, so at most one of the two passes at any moment.
bool TitleScene::sideGuard() const { return mainGuard() && m_sideOpen; }

bool TitleScene::signedIn() const { return AppManager::sharedAppManager()->playGame().signedIn; }

void TitleScene::sendCommand(const char* command) const {
  Json::Value request(Json::objectValue);
  request["command"] = command;
  kvPlayGameMessage(request);
}

// Does nothing for a player who is not signed in or while the title is not running, so callers
// need not test either.
void TitleScene::showPlusButton(bool show) const {
  if (m_titleRunning && signedIn()) host::plusBtn_visible(true, show);
}

// The null test keeps a missing sender from matching an item that was never made.
bool TitleScene::isSideItem(engine::Ref* sender, SideItem item) const {
  return sender && sender == m_sideItems[item];
}

bool TitleScene::onClick_Single1(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                 bool inside) {
  if (!mainGuard()) return false;
  // Press, move and a release outside the button return true without acting, and only a release
  // inside goes on. The handlers below share this shape: false means the guard refused the touch.
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "MAIN_GAME_SURVIVAL");
  // This mode has no opponent's phone, so this side always takes the host's part. In a match,
  // startMatch sets the same flag from the choice of the first player.
  AppManager::sharedAppManager()->startInfo->hostFlag = true;
  // Switched off before the fade begins, so a tap on another button cannot start a second scene
  // change.
  setInputEnabled(false);
  replaceWithFade(createPlayScene({GameData::kModeSurvival, 0}));
  return true;
}

bool TitleScene::onClick_Single2(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                 bool inside) {
  if (!mainGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "MAIN_GAME_STAGE");
  // The stage screen calls for the ad again in its own onEnter.
  host::hideAd();
  setInputEnabled(false);
  replaceWithFade(StageScene::scene());
  return true;
}

bool TitleScene::onClick_GameLeader(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                    bool inside) {
  if (!mainGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  // The same handler serves the round main button and the side panel item, and the sender decides
  // which of the two is tracked.
  if (isSideItem(sender, kSideLeaderboards))
    trackMenu("SIDEBAR", "SIDE_LEADERBOARDS");
  else
    trackMenu("MAINMENU", "MAIN_LEADERBOARDS");
  // A player who is not signed in is sent to sign in first, with the wanted screen passed along as
  // pending.
  if (signedIn())
    sendCommand("googleleaderboard");
  else
    startSignIn(kPendingLeaderboards);
  return true;
}

bool TitleScene::onClick_GameAchiv(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                   bool inside) {
  if (!mainGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  if (isSideItem(sender, kSideAchievements))
    trackMenu("SIDEBAR", "SIDE_ACHIEVEMENTS");
  else
    trackMenu("MAINMENU", "MAIN_ACHIEVEMENTS");
  // Follows the leaderboard handler, with achievements as the pending request.
  if (signedIn())
    sendCommand("googleachivement");
  else
    startSignIn(kPendingAchievements);
  return true;
}

bool TitleScene::onClick_Back(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  // The same question that the back key asks when no panel is open.
  showQuitQuestion();
  return true;
}

bool TitleScene::onClick_Option(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  showOption();
  return true;
}

bool TitleScene::onClick_More(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "MAIN_CALLSHOP");
  openMoreGames();
  return true;
}

// Also called from the quit question. When the more-games view is not ready, the host opens a page
// instead and the title stays with its input on; otherwise the input goes off before the scene
// changes.
void TitleScene::openMoreGames() {
  if (!MoreManager::getInstance()->isMoreViewOk()) {
    host::goGoogleKorvane();
    return;
  }
  setInputEnabled(false);
  replaceWithFade(MoreScene::scene());
}

bool TitleScene::onClick_Gplus(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "GOOGLEGAME");
  showGplus();
  return true;
}

bool TitleScene::onClick_GoShare(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                 bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "SHARED");
  host::goshare(host::kStore);
  return true;
}

bool TitleScene::onClick_GoFaceUrl(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                   bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  trackMenu("MAINMENU", "FACEBOOK");
  openSocialPage();
  return true;
}

// Used by the title's own button and by the one in the option panel. The address is looked up at
// each press, so a changed setting takes effect without building the title again.
void TitleScene::openSocialPage() { host::openUrl(titlelinks::socialPageUrl()); }

// This button is visible only in a title where it has the place it shares with the social button.
bool TitleScene::onClick_GoYoutube(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                   bool inside) {
  if (!menuGuard()) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  clickSound();
  host::goKorvaneYouTube();
  return true;
}

}  // namespace selvo
