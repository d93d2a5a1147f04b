// The title's back key: it closes the side panel or the option panel when one is open,
// and otherwise asks whether to quit, with a button to the more-games screen.
#include <string>

#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "host/HostCalls.h"
#include "screens/TitleScene.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr float kQuitWidthExtra = 50;
constexpr float kQuitButtonSpread = 45;
constexpr float kQuitMessageY = 0.65f;
constexpr float kQuitBoardX = 240;
constexpr float kQuitBoardY = 200;

}  // namespace

void TitleScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  KvLayer::onKeyReleased(key, event);
  if (key != engine::KeyCode::KEY_BACK) return;
  // m_titleRunning is false during the fade in and once leaving has begun, so the key acts only on
  // a settled title. m_sideMoving keeps it from interrupting a panel in motion, and m_quitShown
  // keeps a second press from stacking another question.
  if (!isKeyInputEnabled() || !m_titleRunning || m_sideMoving || m_quitShown) return;
  if (m_sideOpen)
    hideGplus();
  else if (m_optionShown)
    hideOption();
  else
    showQuitQuestion();
}

void TitleScene::showQuitQuestion() {
  PopLayer* popup = PopLayer::create();
  // Nothing has been changed at this point, so if the popup cannot be made the title goes on with
  // its ads and flags as they were.
  if (!popup) return;
  popup->hide_Back_Btn();
  host::showMidAd(0);
  host::hideAd();
  // Both answers clear this flag. A new way of closing the question has to clear it too, or the
  // back key stays dead.
  m_quitShown = true;
  AppManager* app = AppManager::sharedAppManager();
  std::string message = app->getstringDataStr("quitMessage");
  kvutils::ReplaceString(message, "|", "\n");
  popup->setMessage(message);
  popup->setPopSize(PopLayer::kDefaultWidth + kQuitWidthExtra, PopLayer::kDefaultHeight);
  // Read after setPopSize, so the buttons follow the widened popup. At a width of 400, yes would
  // sit at 345 and no at 55, each 145 from the middle, where the more button goes.
  const float width = popup->getPopWidth();
  popup->addYesBtn("common/yes.png", width * 0.75f + kQuitButtonSpread, PopLayer::kButtonRowY, this,
                   callfunc_selector(TitleScene::OnClick_Quit_End));
  popup->addNoBtn("common/no.png", width * 0.25f - kQuitButtonSpread, PopLayer::kButtonRowY, this,
                  callfunc_selector(TitleScene::OnClick_Quit_Cancel));
  popup->setMessagePositionY(kQuitMessageY);
  if (engine::Scale9Sprite* board = popup->getBoard()) {
    board->setAnchorPoint({0.5f, 0.5f});
    board->setPosition(kQuitBoardX, kQuitBoardY);
    if (TouchSprite* more = TouchSprite::create("title/more.png", nullptr, nullptr, this,
                                                click_selector(TitleScene::onClick_MoreQuit))) {
      more->setSelectedImageAutoCreate();
      more->setPosition(width / 2, PopLayer::kButtonRowY);
      board->addChild(more);
    }
  }
  addLayer(popup, true, 0);
  app->playSoundEffect("POP_WARN");
}

void TitleScene::OnClick_Quit_End() {
  m_quitShown = false;
  engine::Director::getInstance()->end();
}

// Reverses what showQuitQuestion did to the ads: the mid ad goes away and the ordinary one
// returns.
void TitleScene::OnClick_Quit_Cancel() {
  m_quitShown = false;
  host::hideMidAd();
  host::showAd(0);
  showPlusButton(true);
}

bool TitleScene::onClick_MoreQuit(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                  bool inside) {
  // The title's input is off under the question, so it is not tested here.
  if (m_sideOpen || m_sideMoving || m_optionShown) return false;
  if (id != CLICK_EVENT_ENDED || !inside) return true;
  AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK");
  host::sendTrackerInfo("TITLE", "MAINMENU", "SELECT", "END_CALLSHOP", 1);
  // m_quitShown stays set, as this button does not answer the question.
  openMoreGames();
  return true;
}

}  // namespace selvo
