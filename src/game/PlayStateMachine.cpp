// The game state machine: start banner, play, pause, the new ball after a lost one, the
// end of a game with its continue offer, the result buttons, and what a stage clear
// saves.
#include <algorithm>
#include <cstdint>
#include <string>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/ActionManager.h"
#include "engine/action/Animate.h"
#include "engine/action/Animation.h"
#include "engine/action/Sequence.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "game/PauseLayer.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

// Carries a game from its start banner to its result by way of GameData's gameState. setGameState
// stores a state and raises stateChanged; the polling timer then lets checkGameSt do that state's
// entry work, and timed states schedule changeGameSt to move on. checkPhysicsState reads the ball
// and block lists and asks for a revival or an end state. The buttons and the back key work on the
// same GameData. A new game in the same scene needs stopGame before resetGame, since the first
// empties the field and the second fills it.
const char* const kCountFrames[] = {"game/num03.png", "game/num02.png", "game/num01.png"};
const engine::Vec2 kCountPosition(240, 320);
constexpr float kCountScale = 2.5f;
constexpr engine::Color3B kCountColour{247, 232, 82};

void playSound(const char* key) { AppManager::sharedAppManager()->playSoundEffect(key); }

// Stage and survival both count as single, so they share the lives, the continue offer and the
// local restart.
bool isSingleMode(int mode) { return mode != GameData::kModeBattle; }

// Both blink times end just before the timer that calls showBalls: 1.75 s against the 1.8 s
// banner, and 0.95 s against the 1 s revival.
void blinkBalls(PlayScene& scene, float seconds) {
  for (b2Body* ball : scene.ballList())
    if (engine::Node* sprite = PlayScene::spriteOf(ball))
      sprite->runAction(engine::Blink::create(seconds, kBallBlinks));
}

// Blink works by toggling visibility, so a sprite stopped midway could stay hidden; it is
// therefore shown again after its actions are stopped. This drops any other action running on the
// sprite too.
void showBalls(PlayScene& scene) {
  for (b2Body* ball : scene.ballList()) {
    if (engine::Node* sprite = PlayScene::spriteOf(ball)) {
      sprite->stopAllActions();
      sprite->setVisible(true);
    }
  }
}

// Paddle and balls back to where a game starts, the balls at rest.
void placeHome(PlayScene& scene) {
  if (b2Body* paddle = scene.getPaddleBody()) {
    scene.setPaddlePos(kPaddleHomeX, kPaddleHomeY);
    if (engine::Node* sprite = PlayScene::spriteOf(paddle))
      sprite->setPosition(kPaddleHomeX, kPaddleHomeY);
  }
  // Bodies take metres and sprites take points: 240 x 142 points become 7.5 x 4.4375 m.
  const b2Vec2 home(kBallHomeX * kMetresPerPoint, kBallHomeY * kMetresPerPoint);
  for (b2Body* ball : scene.ballList()) {
    ball->SetTransform(home, ball->GetAngle());
    ball->SetLinearVelocity(b2Vec2(0, 0));
    ball->SetAngularVelocity(0);
    if (engine::Node* sprite = PlayScene::spriteOf(ball))
      sprite->setPosition(kBallHomeX, kBallHomeY);
  }
}

// A held ball on the paddle, made as addBall expects it (3 points left of its centre).
void addBallOnPaddle(PlayScene& scene) {
  float x = kPaddleHomeX;
  float y = kPaddleHomeY;
  if (const b2Body* paddle = scene.getPaddleBody()) {
    x = paddle->GetPosition().x * kPointsPerMetre;
    y = paddle->GetPosition().y * kPointsPerMetre;
  }
  // The lift is 10 + 9 + 2 = 21 points, so a paddle at height 121 holds the ball at 142, the same
  // height as a new game's ball.
  scene.addBall(x - kSpawnShiftX, y + kHeldBallLift, kBallRadius);
}

// The rematch request's toast.
const char* const kWaitForRematch = "Wait for other players.";
// "msg_main_end" carries a result that is always 0.
constexpr int kGameEndResult = 0;

}  // namespace

// Only records the request; the entry work waits for the next poll, and a second call before that
// replaces the first. Code that assigns gameState directly skips the entry work on purpose of the
// flow, as the wait, play and result states need none.
void PlayScene::setGameState(GAME_ST state) {
  m_gameData->gameState = state;
  m_gameData->stateChanged = true;
}

void PlayScene::checkGameStateChangeTimer(float) {
  if (!m_gameData->stateChanged) return;
  // Cleared before the work is done, because checkGameSt may itself call setGameState. Clearing it
  // afterwards would lose that new request.
  m_gameData->stateChanged = false;
  checkGameSt();
}

// Does the entry work of a newly set state, once per raised flag. States without a case, such as
// play and pause, need nothing here.
void PlayScene::checkGameSt() {
  GameData& game = *m_gameData;
  switch (game.gameState) {
    case GAME_ST_INIT:
      hideOverlayPanels();
      // A battle starts from READY, once the set-up messages have been exchanged.
      if (isSingleMode(m_gamemode))
        setGameState(GAME_ST_START);
      else
        battleStateInit();
      break;
    case GAME_ST_READY:
      setGameState(GAME_ST_START);
      hideOverlayPanels();
      break;
    case GAME_ST_START:
      // Set without raising the flag, so the banner is not started again at the next poll;
      // changeGameSt leaves this state when the banner time is over.
      game.gameState = GAME_ST_START_WAIT;
      blinkBalls(*this, kStartBlinkSeconds);
      showEffectLayer(kEffectStartBanner, 0);
      scheduleOnce(schedule_selector(PlayScene::changeGameSt), kStartBannerSeconds);
      playSound("STARTGAME");
      break;
    // The state stays at revival while the timer runs, because changeGameSt uses it to tell this
    // wait from the start banner's.
    case GAME_ST_REVIVAL:
      blinkBalls(*this, kRevivalBlinkSeconds);
      showRevivalCountEffect(kRevivalCountSeconds);
      scheduleOnce(schedule_selector(PlayScene::changeGameSt), kRevivalSeconds);
      break;
    case GAME_ST_BATTLE_END:
    case GAME_ST_SINGLE_END:
      scheduleOnce(schedule_selector(PlayScene::changeGameSt), kEndSeconds);
      break;
    case GAME_ST_BATTLE_RESULT:
      // Moving to the result state at once keeps the panel and the saving below to one run per
      // game.
      game.gameState = GAME_ST_RESULT;
      if (!isSingleMode(m_gamemode)) battleResult();
      break;
    case GAME_ST_SINGLE_RESULT:
      game.gameState = GAME_ST_RESULT;
      // A lost game does not show its result yet: the continue offer comes first, and
      // declineContinue opens the result panel if the player refuses.
      if (!game.win) {
        showEffectLayer(kEffectContinueOffer, 0);
      } else if (m_gamemode == GameData::kModeStage) {
        showEffectLayer(kEffectStageClear, 0);
        updateStars();
        // With save data present, m_stageIdx names the next stage after this call, so code that
        // needs the cleared index must run before it.
        saveStageClear();
        sendLeaderBoardScore(kBoardStageScoreTotal);
        showReviewPrompt();
      }
      break;
    default: break;
  }
}

// Target of the one-shot timers set in checkGameSt. The current state tells which wait has ended;
// in any other state it only hides the panels.
void PlayScene::changeGameSt(float) {
  unschedule(schedule_selector(PlayScene::changeGameSt));
  hideOverlayPanels();
  GameData& game = *m_gameData;
  switch (game.gameState) {
    case GAME_ST_START_WAIT:
      player_data_refresh();
      showBalls(*this);
      game.gameState = GAME_ST_PLAY;
      game.gameStart();
      placeHome(*this);
      // A launch timer still pending is dropped first, so the full 3.5 s count from the moment
      // play begins.
      unschedule(schedule_selector(PlayScene::setBallAutoStart));
      scheduleOnce(schedule_selector(PlayScene::setBallAutoStart), kAutoStartSeconds);
      break;
    case GAME_ST_REVIVAL:
      player_data_refresh();
      showBalls(*this);
      // Unlike a start, a revival calls neither gameStart nor placeHome: the same game goes on
      // with the paddle where the player has it.
      game.gameState = GAME_ST_PLAY;
      scheduleOnce(schedule_selector(PlayScene::setBallAutoStart), kAutoStartSeconds);
      break;
    case GAME_ST_BATTLE_END: setGameState(GAME_ST_BATTLE_RESULT); break;
    case GAME_ST_SINGLE_END: setGameState(GAME_ST_SINGLE_RESULT); break;
    default: break;
  }
}

// Decides from the lists whether a ball, a stage or the game is over. The lost ball is tested
// first, so in stage mode losing the last ball together with the last block still costs a life.
void PlayScene::checkPhysicsState() {
  GameData& game = *m_gameData;
  // Only play counts as losing a ball. clearField empties the same list when a game ends, and that
  // must not take another life.
  if (game.gameState == GAME_ST_PLAY && m_ballList->empty()) {
    if (!isSingleMode(m_gamemode)) {
      // Battles have no lives: the ball is replaced at once and the opponent is told about it.
      addBallOnPaddle(*this);
      reportNewBall();
      setGameState(GAME_ST_REVIVAL);
      return;
    }
    game.lives -= 1;
    player_data_refresh();
    if (game.lives <= 0) {
      // The freeze holds the field during the continue offer; continueGame or declineContinue
      // lifts it again.
      setStepFreeze(true);
      game.win = false;
      setGameState(GAME_ST_SINGLE_END);
    } else {
      continueGame();
    }
    return;
  }
  if (m_gamemode == GameData::kModeBattle) {
    // Only blocks broken in play decide the game: stopping it empties the list as well.
    const bool inPlay = game.gameState == GAME_ST_REVIVAL || game.gameState == GAME_ST_PLAY;
    // With 40 blocks added and 25 broken, an emptied list is no win; with 40 broken it is. Setting
    // the end state below makes inPlay false, so the win is not reported twice.
    if (inPlay && game.inProgress && m_blockList->empty() && game.addedCount > 0 &&
        game.destroyedCount >= game.addedCount) {
      game.gameEnd();
      game.win = true;
      setGameState(GAME_ST_BATTLE_END);
      sendMsg_GameEnd(kGameEndResult);
    }
    return;
  }
  // The ball test keeps a clear from being repeated: clearField below removes the balls while the
  // block list stays empty.
  if (m_gamemode == GameData::kModeStage && !m_ballList->empty() && m_blockList->empty()) {
    clearField();
    game.win = true;
    setGameState(GAME_ST_SINGLE_END);
    return;
  }
  if (m_gamemode == GameData::kModeSurvival) checkSurvivalLines();
}

// Ends the paddle's power-ups and removes everything that moves, but leaves the blocks. The state
// must not remain at play afterwards, or the empty ball list would be taken for a lost ball.
void PlayScene::clearField() {
  setPaddleMagnet(false);
  setPaddleGun(false);
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
  removeAllBallBody();
  removeAllItemBody();
  removeAllBulletBody();
}

void PlayScene::initGame() {
  GameData& game = *m_gameData;
  game.initGamedata();
  game.myRetry = false;
  game.oppRetry = false;
  // The local player takes index 0 in the single modes, where the screens set the flag.
  game.assignTurnSlots(isFirstPlayer());
  // No state is chosen here: the next poll runs the entry work of whichever state GameData then
  // holds.
  game.stateChanged = true;
}

// Refills a field that stopGame has emptied. Called on its own it would add a second ball and a
// second set of blocks to those still there.
void PlayScene::resetGame() {
  GameData& game = *m_gameData;
  game.initGamedata();
  // Indices count from 0 and the label from 1. After a clear saveStageClear has already moved
  // m_stageIdx on, so the next button needs no index change of its own.
  if (m_gamemode == GameData::kModeStage && m_stageNumberLabel)
    m_stageNumberLabel->setString(std::to_string(m_stageIdx + 1));
  game.myInfo->resetGameTime(GameData::kTurnTime);
  game.oppInfo->resetGameTime(GameData::kTurnTime);
  game.myRetry = false;
  game.oppRetry = false;
  if (isSingleMode(m_gamemode)) {
    game.stateChanged = true;
  } else {
    game.rotateTurnSlots(isFirstPlayer());
    // The first player sets the game up again; the other waits in state 0 for its message.
    if (isFirstPlayer()) game.stateChanged = true;
  }
  game.turnIndex = 0;
  game.ballSpeed = 0;
  m_idleItemTime = 0;
  // addBall's x lies 3 points left of the centre, so 237 puts the ball at 240, over the paddle's
  // home.
  addBall(kBallSpawnX, kBallHomeY, kBallRadius);
  buildModeBlocks();
}

// Takes the running game apart: timers, power-ups, then all the bodies. It sets no new state, so
// the caller goes on to resetGame or leaves the scene.
void PlayScene::stopGame() {
  // Timers of the game being stopped must not reach the next one.
  unschedule(schedule_selector(PlayScene::setBallAutoStart));
  unschedule(schedule_selector(PlayScene::setBallSpeedRduceExpired));
  unschedule(schedule_selector(PlayScene::addItemBoxAuto));
  placeHome(*this);
  initPaddleData();
  removeAllBallBody();
  removeAllBlockBody();
  removeAllFixedBlockBody();
  removeAllItemBody();
  removeAllBulletBody();
  removeAllOppBlockBox();
  setBallFire(false);
  for (b2Body* block : *m_blockList)
    for (b2Fixture* f = block->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(false);
}

// Puts a new ball into the same game, after a lost life or an accepted continue offer. Score and
// blocks are not touched; the caller deals with the lives.
void PlayScene::continueGame() {
  GameData& game = *m_gameData;
  setStepFreeze(false);
  setBallFire(false);
  // The timer's handler is called by hand, which ends a slowed ball now instead of when its time
  // is up.
  setBallSpeedRduceExpired(0);
  setPaddleMagnet(false);
  setPaddleGun(false);
  setPaddleSize(PADDLEDATA_SIZE_NORMAL);
  // Zeroed after the handler above, so whatever it leaves in either speed does not reach the new
  // ball.
  game.ballSpeed = 0;
  game.savedBallSpeed = 0;
  addBallOnPaddle(*this);
  setGameState(GAME_ST_REVIVAL);
}

void PlayScene::setPaues(bool on) {
  GameData& game = *m_gameData;
  AppManager* manager = AppManager::sharedAppManager();
  if (on) {
    // A second pause would store the pause state as stateBeforePause, and the game could never
    // return to play.
    if (game.gameState == GAME_ST_PAUSE) return;
    manager->playGame().dispatchHeld = true;
    childAllPauseActionScheduler(this);
    getScheduler()->pauseTarget(this);
    getActionManager()->pauseTarget(this);
    game.stateBeforePause = game.gameState;
    game.gameState = GAME_ST_PAUSE;
    // Added only after the children have been paused, so the pause layer's own actions and timers
    // keep running, the battle's time limit among them.
    if (m_pauseLayer) addLayer(m_pauseLayer, true, 0);
    // The modal overlay took the scene's input; the back key must still reach it.
    setInputEnabled(true);
    if (!isSingleMode(m_gamemode) && m_pauseLayer)
      m_pauseLayer->scheduleOnce(schedule_selector(PauseLayer::pauseCheckTimer),
                                 kPauseLimitSeconds);
    return;
  }
  if (game.gameState != GAME_ST_PAUSE) return;
  if (m_pauseLayer) m_pauseLayer->unschedule(schedule_selector(PauseLayer::pauseCheckTimer));
  // Taken off before the children are resumed, and only if it really hangs on this scene.
  if (m_pauseLayer && m_pauseLayer->getParent() == this) removeLayer(m_pauseLayer);
  childAllResumeActionScheduler(this);
  getScheduler()->resumeTarget(this);
  getActionManager()->resumeTarget(this);
  // Restored without raising stateChanged: the timers just resumed carry on, and the state's entry
  // work must not run a second time.
  game.gameState = game.stateBeforePause;
  manager->playGame().dispatchHeld = false;
}

void PlayScene::onPause() {
  const int state = m_gameData->gameState;
  if (m_gamemode == GameData::kModeBattle) {
    // Leaving a running battle gives it up; the result follows when the pause ends.
    if (m_gameData->inProgress) giveUpRunningGame();
    setPaues(true);
    return;
  }
  // A finished single game needs no pause, and pausing here would lay the pause layer over the end
  // or result panels.
  if (state == GAME_ST_SINGLE_END || state == GAME_ST_SINGLE_RESULT || state == GAME_ST_RESULT)
    return;
  setPaues(true);
}

// Back in the foreground the game stays paused until the player continues it.
void PlayScene::onResume() {}

// The back key acts on the topmost thing: it closes the pause, then declines the continue offer,
// then pauses a running game, and on a result panel presses the menu button. That last call passes
// an ended touch inside the button, which clickPhase accepts as a full click.
void PlayScene::onKeyReleased(engine::KeyCode key, engine::Event* event) {
  if (key == engine::KeyCode::KEY_BACK && isKeyInputEnabled() && isLayerRunning()) {
    if (m_gameData->gameState == GAME_ST_PAUSE) {
      if (m_pauseLayer && m_pauseLayer->isInputEnabled()) setPaues(false);
    } else if (m_continueLayer && m_continueLayer->isVisible()) {
      declineContinue(false);
    } else if (!m_resultLayer || !m_resultLayer->isVisible()) {
      setPaues(true);
    } else if (m_menuButton && m_menuButton->isVisible()) {
      // On a result panel the back key leaves the way its menu button does.
      OnClick_playerresult_menu(m_menuButton, nullptr, CLICK_EVENT_ENDED, 0, true);
    }
  }
  KvLayer::onKeyReleased(key, event);
}

void PlayScene::showRevivalCountEffect(float seconds) {
  if (m_gamemode != GameData::kModeBattle) return;
  engine::Sprite* count = engine::Sprite::create(kCountFrames[0]);
  engine::Animation* animation = engine::Animation::create();
  if (!count || !animation) return;
  for (const char* frame : kCountFrames) animation->addSpriteFrameWithFile(frame);
  // Three frames share the time: 0.9 s gives 0.3 s to each digit.
  animation->setDelayPerUnit(seconds / 3);
  count->setPosition(kCountPosition);
  count->setScale(kCountScale);
  count->setColor(kCountColour);
  fieldLayer()->addChild(count);
  engine::Sequence* run = engine::Sequence::create(engine::Animate::create(animation),
                                                   engine::RemoveSelf::create(), nullptr);
  // The sequence ends by removing the sprite. If it could not be made, the sprite is removed here,
  // or the digit would stay on the field.
  if (run)
    count->runAction(run);
  else
    count->removeFromParentAndCleanup(true);
}

namespace {

// Click handlers act on a touch that ended inside; a began touch is claimed.
enum class Click { kIgnore, kClaim, kDone };

// Handlers return true for a claimed touch and false for an ignored one, so with input off the
// touch is left to others. Where a touch began is not tested; inside matters only when it ends.
Click clickPhase(bool inputOn, tagCLICK_EVENT_ID id, bool inside) {
  if (!inputOn) return Click::kIgnore;
  if (id == CLICK_EVENT_BEGAN) return Click::kClaim;
  return id == CLICK_EVENT_ENDED && inside ? Click::kDone : Click::kClaim;
}

}  // namespace

bool PlayScene::OnClick_Pause(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                              bool inside) {
  const int state = m_gameData->gameState;
  // Tested before the click phase, so in these states even the beginning of a touch is not
  // claimed.
  if (state == GAME_ST_BATTLE_END || state == GAME_ST_SINGLE_END || state == GAME_ST_RESULT ||
      state == GAME_ST_PAUSE)
    return false;
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  playSound("BTN_CLICK");
  setPaues(true);
  return true;
}

bool PlayScene::OnClick_gameover_continue_yes(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id,
                                              int, bool inside) {
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  playSound("BTN_CLICK");
  if (!isSingleMode(m_gamemode)) return true;
  hideOverlayPanels();
  continueGame();
  // The offer appears when the lives have run out. Without this life checkSurvivalLines would end
  // a continued survival game again at its next check.
  m_gameData->addLife(1);
  return true;
}

bool PlayScene::OnClick_gameover_continue_no(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id,
                                             int, bool inside) {
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  declineContinue(true);
  return true;
}

void PlayScene::declineContinue(bool withClick) {
  if (withClick) playSound("BTN_CLICK");
  setStepFreeze(false);
  // The state is already the result, so emptying the ball list here costs no life.
  clearField();
  if (m_gamemode == GameData::kModeSurvival) {
    // The panel compares against the saved best, so it is shown before the best is saved.
    showEffectLayer(kEffectSurvivalResult, 0);
    AppManager* manager = AppManager::sharedAppManager();
    SaveData* save = manager->saveData;
    // An equal score is neither saved nor sent; only a higher one is.
    if (save && m_gameData->survivalScore > save->getSingleSurvivalPoint()) {
      save->setSingleSurvivalPoint(m_gameData->survivalScore);
      manager->saveSaveData();
      sendLeaderBoardScore(kBoardSurvivalBest);
    }
  } else if (m_gamemode == GameData::kModeStage) {
    showEffectLayer(kEffectGameOver, 0);
    playSound("GAMEOVER_LOSE");
  }
}

bool PlayScene::OnClick_playerresult_menu(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                          bool inside) {
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  playSound("BTN_CLICK");
  // With input off clickPhase ignores further touches, so no button acts while the screen fades.
  setInputEnabled(false);
  leaveToTitle(kMenuFadeSeconds);
  return true;
}

bool PlayScene::OnClick_playerresult_retry(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                           bool inside) {
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  playSound("BTN_CLICK");
  if (!isSingleMode(m_gamemode)) {
    GameData& game = *m_gameData;
    // One request per game is enough; later clicks only play the sound.
    if (game.myRetry) return true;
    sendRetry();
    host::toast(kWaitForRematch);
    game.myRetry = true;
    // The rematch starts here only when the opponent's request came first and the game has ended.
    if (game.ended && game.oppRetry) startRematch();
    return true;
  }
  stopGame();
  resetGame();
  m_gameData->initLife();
  return true;
}

bool PlayScene::OnClick_playerresult_next(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                          bool inside) {
  const Click click = clickPhase(isInputEnabled(), id, inside);
  if (click != Click::kDone) return click == Click::kClaim;
  playSound("BTN_CLICK");
  if (m_gamemode != GameData::kModeStage) return true;
  // Clearing the last stage sets the index one past it, and there is no such stage for resetGame
  // to build.
  if (m_stageIdx >= kAllCleared) {
    host::toast("All Clear!!!");
    return true;
  }
  stopGame();
  resetGame();
  m_gameData->initLife();
  return true;
}

void PlayScene::OnClick_Quit_End() {
  host::hideMidAd();
  host::showAd(0);
  // A single game is simply taken apart, while a battle has an opponent and must ask to leave the
  // match.
  if (isSingleMode(m_gamemode))
    stopGame();
  else
    requestLeaveMatch();
  setInputEnabled(false);
  leaveToTitle(kQuitFadeSeconds);
}

void PlayScene::leaveToTitle(float fadeSeconds) {
  // The menu, the back key and quitting all end here; the first call wins, so a second one cannot
  // replace the scene again during the fade.
  if (m_leaving) return;
  m_leaving = true;
  engine::Scene* title = AppManager::sharedAppManager()->screenRoutes().title();
  if (!title) return;
  if (engine::TransitionFade* fade = engine::TransitionFade::create(fadeSeconds, title))
    engine::Director::getInstance()->replaceScene(fade);
  else
    engine::Director::getInstance()->replaceScene(title);
}

}  // namespace selvo
