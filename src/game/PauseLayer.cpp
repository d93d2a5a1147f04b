/*
 * Builds the pause buttons and turns their clicks into changes of sound or game state. Sound and
 * continue act at once, while menu and retry first ask through a popup. The play scene carries out
 * the results, so setOwner must have been called before a click can quit, retry or resume. Both
 * continue and retry end the pause through OnClick_Hide_End.
 */
#include "game/PauseLayer.h"

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Scale9Sprite.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "ui/PopLayer.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

// The buttons share one column, the middle of the field ((3 + 477) / 2 = 240), in rows 80 points
// apart.
constexpr float kButtonX = 240;
constexpr float kSoundY = 510;
constexpr float kMenuY = 430;
constexpr float kRetryY = 350;
constexpr float kContinueY = 270;

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

// Handlers act only while the layer takes input and the touch is inside: a began touch
// is claimed, and a touch that ends there completes the click.
bool isCompletedClick(tagCLICK_EVENT_ID id) { return id == CLICK_EVENT_ENDED; }

}  // namespace

// A layer that fails init is deleted here and null returned; a good one is autoreleased, so
// whoever keeps it must hold a reference.
PauseLayer* PauseLayer::create() {
  auto* layer = new PauseLayer();
  if (layer->init()) {
    layer->autorelease();
    return layer;
  }
  delete layer;
  return nullptr;
}

bool PauseLayer::init() {
  if (!KvLayer::init(engine::Color4B(0, 0, 0, 128))) return false;
  auto button = [this](const char* image, float y, SEL_CLICK handler) {
    TouchSprite* sprite = TouchSprite::create(image, nullptr, nullptr, this, handler);
    // A button that cannot be created stays null and is left out; the rest of the layer still
    // works.
    if (!sprite) return sprite;
    sprite->setSelectedImageAutoCreate();
    sprite->setPosition(kButtonX, y);
    addChild(sprite);
    return sprite;
  };
  m_soundOn = button("game/pouse_soundon.png", kSoundY, click_selector(PauseLayer::OnClick_Sound));
  m_soundOff =
      button("game/pouse_soundoff.png", kSoundY, click_selector(PauseLayer::OnClick_Sound));
  m_menu = button("game/pouse_menu.png", kMenuY, click_selector(PauseLayer::OnClick_Menu));
  m_retry = button("game/pouse_retry.png", kRetryY, click_selector(PauseLayer::OnClick_Retry));
  m_continue =
      button("game/pouse_continue.png", kContinueY, click_selector(PauseLayer::OnClick_Continue));
  setInputEnabled(true);
  // Both sound sprites were just added at the same place, so one must be hidden before the layer
  // is first shown.
  showSoundState(AppManager::sharedAppManager()->getSoundOn());
  return true;
}

void PauseLayer::showSoundState(bool on) {
  if (m_soundOn) m_soundOn->setVisible(on);
  if (m_soundOff) m_soundOff->setVisible(!on);
}

bool PauseLayer::OnClick_Sound(engine::Ref* sender, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  // Both sprites share a place; only the one shown counts.
  const auto* node = dynamic_cast<engine::Node*>(sender);
  if (!isInputEnabled() || !inside || !node || !node->isVisible()) return false;
  if (!isCompletedClick(id)) return true;
  AppManager* manager = AppManager::sharedAppManager();
  // The sound setting alone decides the new state, and music follows it: with sound on and music
  // off, one click turns both off.
  const bool on = !manager->getSoundOn();
  manager->setSoundOn(on);
  manager->setMusicOn(on);
  showSoundState(on);
  // The click is played only after sound has been switched on; switching off stops the running
  // track instead.
  if (on)
    playSound("BTN_CLICK");
  else
    manager->stopBackgroundTrack();
  return true;
}

bool PauseLayer::OnClick_Menu(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (!isCompletedClick(id)) return true;
  askConfirmation("gamegiveup", true);
  return true;
}

bool PauseLayer::OnClick_Retry(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                               bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (!isCompletedClick(id)) return true;
  askConfirmation("gameretry", false);
  return true;
}

void PauseLayer::askConfirmation(const char* messageId, bool quit) {
  playSound("BTN_CLICK");
  // The ad on show gives way to the middle one while the question is open; popCancel and gameRetry
  // swap them back.
  host::hideAd();
  host::showMidAd(0);
  PopLayer* popup = PopLayer::create();
  if (!popup) return;
  popup->hide_Back_Btn();
  popup->setMessage(AppManager::sharedAppManager()->getstringDataStr(messageId));
  const float width = popup->getPopWidth();
  // The target must match the class of the selector: quitting goes straight to the play scene,
  // retrying comes back to this layer. On a board 400 wide, yes sits at 300 and no at 100.
  if (quit)
    popup->addYesBtn("common/yes.png", width * 0.75f, PopLayer::kButtonRowY, m_owner,
                     callfunc_selector(PlayScene::OnClick_Quit_End));
  else
    popup->addYesBtn("common/yes.png", width * 0.75f, PopLayer::kButtonRowY, this,
                     callfunc_selector(PauseLayer::gameRetry));
  popup->addNoBtn("common/no.png", width * 0.25f, PopLayer::kButtonRowY, this,
                  callfunc_selector(PauseLayer::popCancel));
  if (engine::Scale9Sprite* board = popup->getBoard()) {
    // With the anchor in the middle, the position below sets the board's centre, not a corner.
    board->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    board->setPosition(kPopupCentreX, kPopupCentreY);
  }
  addLayer(popup, true, 0);
}

bool PauseLayer::OnClick_Continue(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                  bool inside) {
  if (!isInputEnabled() || !inside) return false;
  if (!isCompletedClick(id)) return true;
  playSound("BTN_CLICK");
  OnClick_Hide_End();
  return true;
}

// Answering no changes only the ads: the game state is untouched and this layer stays up.
void PauseLayer::popCancel() {
  host::hideMidAd();
  host::showAd(0);
}

void PauseLayer::OnClick_Hide_End() {
  PlayScene* owner = m_owner;
  // The pause is lifted only if the game is still paused, so a state reached meanwhile is not
  // overwritten. The parent test keeps a layer that is not on show from being removed.
  if (!owner) return;
  // Ending the pause also cancels the battle's pause limit.
  if (owner->getGameData()->gameState == GAME_ST_PAUSE) owner->setPaues(false);
  if (getParent() == owner) owner->removeLayer(this);
}

void PauseLayer::gameRetry() {
  host::hideMidAd();
  host::showAd(0);
  PlayScene* owner = m_owner;
  if (!owner) return;
  // The pending state step is cancelled first, so that it cannot fire into a game being restarted
  // or given up.
  owner->unschedule(schedule_selector(PlayScene::changeGameSt));
  owner->hideOverlayPanels();
  OnClick_Hide_End();
  GameData& game = *owner->getGameData();
  if (game.gameMode == GameData::kModeBattle) {
    // A decided game only goes on to its result, whose pending step was cancelled above.
    if (game.ended)
      game.stateChanged = true;
    else
      owner->giveUpRunningGame();
    return;
  }
  // Outside a battle the game restarts on the spot: the old run is stopped before the reset, then
  // lives are refilled and the old win is cleared.
  owner->stopGame();
  owner->resetGame();
  game.initLife();
  game.win = false;
}

void PauseLayer::pauseCheckTimer(float) {
  PlayScene* owner = m_owner;
  // The mode is tested again at firing time, so a shot outside a battle does nothing.
  if (!owner || owner->getGameData()->gameMode != GameData::kModeBattle) return;
  host::toast(AppManager::sharedAppManager()->getstringDataStr("pausegametimeerror").c_str());
  PlayScene::requestLeaveMatch();
  // Input is shut off before the fade, so no button of the scene can start something else while it
  // is being left.
  owner->setInputEnabled(false);
  owner->leaveToTitle(kQuitFadeSeconds);
}

}  // namespace selvo
