// The play screen's layers, HUD, banners and panels, and the result variants shown by
// showEffectLayer.
#include <algorithm>
#include <string>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "core/util/kvutils.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/NumberText.h"
#include "game/PlayScene.h"
#include "game/StageStars.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

// Builds the play screen's node tree and switches its overlays. buildBackground creates the
// layers, and the other build methods hang their parts on them, so it has to run before them. The
// HUD depends on the game mode, while the result panel is built once with the parts of several
// outcomes. showEffectLayer then picks by kind which overlay, group, buttons and title are
// visible, fills in the numbers and starts the animations. The member pointers set while building
// are what these later calls work on.
constexpr engine::Color3B kScoreYellow{247, 232, 82};
constexpr engine::Color3B kBestRed{214, 82, 82};
constexpr engine::Color3B kHudBestYellow{255, 248, 134};
constexpr engine::Color4B kDimmed(0, 0, 0, 128);
constexpr engine::Color4B kFaintlyDimmed(0, 0, 0, 8);

// Where the play screen's parts sit, design points. The HUD's parts are placed on its
// plate, which sits on the top bar.
constexpr engine::Vec2 kBackgroundBottom(240, 0);
// Used with a top-centre anchor, so the bar's upper edge sits at y 800 whatever the image's
// height.
constexpr engine::Vec2 kTopBarTop(240, 800);
constexpr engine::Vec2 kHudPlate(205, 48);
// In screen points, not plate points, because the button hangs on the button layer.
constexpr engine::Vec2 kPauseButton(440, 683);
constexpr engine::Vec2 kModeTitle(73, 56);
constexpr engine::Vec2 kStageNumber(118, 56);
// Stage mode fills all three places, 65 points apart; survival uses only the first.
constexpr float kLifeIconX[3] = {43, 108, 173};
constexpr float kLifeIconY = 27;
constexpr float kLifeIconScale = 0.8f;
constexpr engine::Vec2 kGaugeFrame(203, 56);
// Measured inside the gauge frame, which is the parent of both the fill and the stars.
constexpr float kGaugeInnerY = 9;
constexpr engine::Vec2 kBestText(241, 56);
// The HUD's best and score numbers are anchored at their right edge, so longer numbers grow
// leftwards from x 380.
constexpr engine::Vec2 kBestNumber(380, 56);
constexpr engine::Vec2 kScoreText(241, 27);
constexpr engine::Vec2 kScoreNumber(380, 27);

constexpr engine::Vec2 kBannerRest(240, 329);
constexpr engine::Vec2 kBannerTop(240, 800);
constexpr engine::Vec2 kSpinner(240, 550);
constexpr uint8_t kSpinnerOpacity = 128;

constexpr engine::Vec2 kTitleRest(240, 430);
constexpr engine::Vec2 kTitleTop(240, 800);
constexpr engine::Vec2 kShareButton(413, 501);
constexpr engine::Vec2 kMenuButton(120, 146);
// Retry and next share their place; a panel shows one of them.
constexpr engine::Vec2 kRetryButton(360, 146);
constexpr engine::Vec2 kResultCaption(167, 342);
// Result numbers are anchored at their left edge and grow rightwards, away from their caption.
constexpr engine::Vec2 kResultNumber(230, 342);
// Survival: the score on the upper row, the best below it with the NEW marker in front.
constexpr engine::Vec2 kSurvivalBestCaption(167, 300);
constexpr engine::Vec2 kSurvivalBest(230, 300);
constexpr engine::Vec2 kNewMarker(58, 300);
constexpr float kStarSlotX[3] = {140, 240, 340};
constexpr float kStarSlotY = 275;
// In the slot's own coordinates, since each earned star is a child of its slot and moves with it.
constexpr engine::Vec2 kStarInSlot(40, 38);

constexpr float kContinueWidth = 400;
constexpr float kContinueHeight = 473;
// A 400 by 473 board centred here spans x 40 to 440 and y 163.5 to 636.5.
constexpr engine::Vec2 kContinueCentre(240, 400);
// The close button's lower left corner, from the board's upper right one.
constexpr float kCloseInset = 26;
// This and the following heights count from the board's lower edge, not from the screen's.
constexpr float kContinueTextY = 410;
constexpr float kContinueHeartY = 270;
constexpr float kContinueOkY = 90;
constexpr float kContinueGivesY = 165;
constexpr float kContinueGivesFontSize = 20;
// Leaves 20 points free on each side of the 400 point board.
constexpr float kContinueGivesWidth = 360;
// Dark brown on the board's cream, like the board's printed captions.
constexpr engine::Color4B kContinueGivesColor(110, 72, 40, 255);
// Only the 6 by 6 middle stretches both ways, so the popup's corners keep their shape at any board
// size.
const engine::Rect kPopupCapInsets(21, 21, 6, 6);

// Animations, seconds: the start banner drops in, pulses three times and leaves; the
// result title drops with an elastic ease; stars appear one after another.
constexpr float kBannerMoveSeconds = 0.1f;
constexpr float kBannerPulseSeconds = 0.2f;
constexpr float kBannerPulseScale = 1.05f;
// One pulse is a grow and a shrink of 0.2 s each, so three take 1.2 s; with both moves and the
// hold the banner runs for 1.65 s.
constexpr unsigned kBannerPulses = 3;
constexpr float kBannerHoldSeconds = 0.25f;
constexpr float kSpinnerTurnSeconds = 1;
constexpr float kTitleDropSeconds = 0.55f;
constexpr float kTitleDropPeriod = 0.15f;
// Each delay counts from the moment the panel opens, not from the previous star. The third star
// starts at 0.5 s and has settled at about 0.71 s.
constexpr float kStarDelay[3] = {0.1f, 0.3f, 0.5f};
constexpr float kStarPopSeconds = 0.1f;
constexpr float kStarPopScale = 1.2f;
constexpr float kNewMarkerBlinkSeconds = 2.1f;
constexpr unsigned kNewMarkerBlinks = 7;

// The values are tile indices, so their order must match the image list given to m_resultTitle in
// buildResultPanel.
enum ResultTitleFrame { kTitleWin = 0, kTitleLose, kTitleClear, kTitleGameOver, kTitleResult };

// Falls back to an empty sprite when the image cannot be loaded, so callers set scale, opacity or
// children on the result without a null check.
engine::Sprite* addSprite(engine::Node* parent, const char* file, const engine::Vec2& position,
                          const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f)) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) sprite = engine::Sprite::create();
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(position);
  parent->addChild(sprite);
  return sprite;
}

// The text stays "0" until showNumber or another update replaces it.
engine::Label* addNumberLabel(engine::Node* parent, const char* font, const engine::Vec2& position,
                              const engine::Vec2& anchor) {
  engine::Label* label = engine::Label::createWithBMFont(font, "0");
  label->setAnchorPoint(anchor);
  label->setPosition(position);
  parent->addChild(label);
  return label;
}

// Unlike addSprite this returns null when the button cannot be made, so callers have to check the
// result or go through showNode.
TouchSprite* addButton(engine::Node* parent, const char* file, const engine::Vec2& position,
                       engine::Ref* target, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(file, nullptr, nullptr, target, handler);
  if (!button) return nullptr;
  button->setSelectedImageAutoCreate();
  button->setPosition(position);
  parent->addChild(button);
  return button;
}

// Accepts null, which lets the panel code treat a button that was not created like any other.
void showNode(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

// The layers are added in the order of the list below, and later ones draw over earlier ones:
// balls over the field objects, and the overlays over both. Changing that order changes what
// covers what.
void PlayScene::buildBackground() {
  m_backgroundLayer = engine::Layer::create();
  m_buttonLayer = engine::Layer::create();
  m_objectLayer = engine::Layer::create();
  m_ballLayer = engine::Layer::create();
  m_startLayer = engine::LayerColor::create(kDimmed);
  m_waitingLayer = engine::LayerColor::create(kFaintlyDimmed);
  m_resultLayer = engine::LayerColor::create(kDimmed);
  m_stageGroup = engine::Layer::create();
  m_survivalGroup = engine::Layer::create();
  // The field stays visible behind the continue offer, dimmed like behind the results.
  m_continueLayer = engine::LayerColor::create(kDimmed);
  for (engine::Node* layer : std::initializer_list<engine::Node*>{
           m_backgroundLayer, m_buttonLayer, m_objectLayer, m_ballLayer, m_startLayer,
           m_waitingLayer, m_resultLayer, m_continueLayer})
    addChild(layer);
  // The two groups are children of the result layer, so hiding that layer hides them too, and only
  // one of them needs to be shown per result.
  m_resultLayer->addChild(m_stageGroup);
  m_resultLayer->addChild(m_survivalGroup);

  addSprite(m_backgroundLayer, "bg/bg.png", kBackgroundBottom, engine::Vec2(0.5f, 0));
  m_topBar = addSprite(m_backgroundLayer, "bg/top.png", kTopBarTop, engine::Vec2(0.5f, 1));
}

// Needs m_topBar and m_buttonLayer from buildBackground. The plate and the pause button are common
// to the modes; battle then builds the rest in buildBattleHud and skips the labels below.
void PlayScene::buildHud() {
  const bool battle = m_gamemode == GameData::kModeBattle;
  m_hudPlate = addSprite(m_topBar, battle ? "game/ui_multi.png" : "game/ui_stage.png", kHudPlate);
  m_pauseButton = addButton(m_buttonLayer, "game/button_pouse.png", kPauseButton, this,
                            click_selector(PlayScene::OnClick_Pause));
  if (battle) {
    buildBattleHud();
    return;
  }

  engine::Sprite* plate = m_hudPlate;
  if (m_gamemode == GameData::kModeStage) {
    addSprite(plate, "game/subtitle_stage.png", kModeTitle);
    m_stageNumberLabel =
        addNumberLabel(plate, "fonts/num1.fnt", kStageNumber, engine::Vec2(0, 0.5f));
    // The index counts from 0, so index 0 is shown as stage 1.
    showNumber(m_stageNumberLabel, m_stageIdx + 1, kHudStageNumberWidth);
    for (int i = 0; i < 3; ++i) {
      m_lifeIcons[i] =
          addSprite(plate, "game/paddle_n_s03.png", engine::Vec2(kLifeIconX[i], kLifeIconY));
      m_lifeIcons[i]->setScale(kLifeIconScale);
    }
    m_gaugeFrame = addSprite(plate, "game/ui_gage00.png", kGaugeFrame, engine::Vec2(0, 0.5f));
    // Anchored at the middle of its left edge, so the fill begins at the frame's left end whatever
    // its width.
    m_gaugeFill = addSprite(m_gaugeFrame, "game/ui_gage01.png", engine::Vec2(0, kGaugeInnerY),
                            engine::Vec2(0, 0.5f));
    static const char* const kStarFiles[3][2] = {
        {"game/ui_gage_star00_g.png", "game/ui_gage_star00.png"},
        {"game/ui_gage_star01_g.png", "game/ui_gage_star01.png"},
        {"game/ui_gage_star02_g.png", "game/ui_gage_star02.png"}};
    for (int i = 0; i < 3; ++i) {
      // Tile 0 is the image with the _g suffix and tile 1 the one without it.
      m_gaugeStars[i] = TiledSprite::create(kStarFiles[i][0], kStarFiles[i][1], nullptr);
      // Stars stand at one, two and three gauge steps from the frame's left end, not at the end
      // where the fill begins.
      m_gaugeStars[i]->setPosition(kGaugeStep * (i + 1), kGaugeInnerY);
      m_gaugeFrame->addChild(m_gaugeStars[i]);
    }
  } else {
    // Reached by any mode other than battle and stage. Only this branch creates m_bestLabel, and
    // only the stage branch creates the gauge and the stage number.
    addSprite(plate, "game/subtitle_survival.png", kModeTitle);
    m_lifeIcons[0] =
        addSprite(plate, "game/paddle_n_s03.png", engine::Vec2(kLifeIconX[0], kLifeIconY));
    m_lifeIcons[0]->setScale(kLifeIconScale);
    addSprite(plate, "game/text_best.png", kBestText);
    m_bestLabel = addNumberLabel(plate, "fonts/num0.fnt", kBestNumber, engine::Vec2(1, 0.5f));
    m_bestLabel->setColor(kHudBestYellow);
  }
  addSprite(plate, "game/text_score.png", kScoreText);
  m_scoreLabel = addNumberLabel(plate, "fonts/num0.fnt", kScoreNumber, engine::Vec2(1, 0.5f));
}

void PlayScene::buildStartLayer() {
  m_startBanner = addSprite(m_startLayer, "game/start.png", kBannerRest);
}

void PlayScene::buildWaitingLayer() {
  m_loadingSpinner = addSprite(m_waitingLayer, "game/loading.png", kSpinner);
  m_loadingSpinner->setOpacity(kSpinnerOpacity);
  // A full turn of -360 degrees each second brings the sprite back to its starting angle, so the
  // repeat shows no jump.
  m_loadingSpinner->runAction(
      engine::RepeatForever::create(engine::RotateBy::create(kSpinnerTurnSeconds, -360)));
}

// Builds the parts for all results together. What is hidden here is shown later by
// showEffectLayer, which also chooses between the retry and next buttons at their common place.
void PlayScene::buildResultPanel() {
  // The list order defines the tile indices of ResultTitleFrame, and nullptr ends the list.
  m_resultTitle = TiledSprite::create("game/win.png", "game/lose.png", "game/clear.png",
                                      "game/gameover.png", "game/result.png", nullptr);
  m_resultTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  m_resultTitle->setPosition(kTitleRest);
  m_resultLayer->addChild(m_resultTitle);

  m_shareButton = addButton(m_resultLayer, "game/share.png", kShareButton, this,
                            click_selector(PlayScene::onClick_GoShare));
  showNode(m_shareButton, false);
  m_menuButton = addButton(m_resultLayer, "game/small_menu.png", kMenuButton, this,
                           click_selector(PlayScene::OnClick_playerresult_menu));
  m_retryButton = addButton(m_resultLayer, "game/small_retry.png", kRetryButton, this,
                            click_selector(PlayScene::OnClick_playerresult_retry));
  m_nextButton = addButton(m_resultLayer, "game/small_next.png", kRetryButton, this,
                           click_selector(PlayScene::OnClick_playerresult_next));
  showNode(m_nextButton, false);

  addSprite(m_stageGroup, "game/score.png", kResultCaption);
  m_resultScoreLabel =
      addNumberLabel(m_stageGroup, "fonts/num3.fnt", kResultNumber, engine::Vec2(0, 0.5f));
  m_resultScoreLabel->setColor(kScoreYellow);
  for (int i = 0; i < 3; ++i) {
    m_resultStarSlots[i] =
        addSprite(m_stageGroup, "game/star01.png", engine::Vec2(kStarSlotX[i], kStarSlotY));
    // The slot stays visible as the empty star, and the earned star is drawn on top of it once
    // shown.
    m_resultStars[i] = addSprite(m_resultStarSlots[i], "game/star00.png", kStarInSlot);
    m_resultStars[i]->setVisible(false);
  }

  addSprite(m_survivalGroup, "game/score.png", kResultCaption);
  m_resultSurvivalScoreLabel =
      addNumberLabel(m_survivalGroup, "fonts/num3.fnt", kResultNumber, engine::Vec2(0, 0.5f));
  m_resultSurvivalScoreLabel->setColor(kScoreYellow);
  addSprite(m_survivalGroup, "game/best.png", kSurvivalBestCaption);
  m_resultBestLabel =
      addNumberLabel(m_survivalGroup, "fonts/num3.fnt", kSurvivalBest, engine::Vec2(0, 0.5f));
  m_resultBestLabel->setColor(kBestRed);
  m_newMarker = addSprite(m_survivalGroup, "game/new.png", kNewMarker);
  m_newMarker->setVisible(false);
}

void PlayScene::buildContinuePanel() {
  engine::Scale9Sprite* board = engine::Scale9Sprite::create("common/popup.png", kPopupCapInsets);
  board->setContentSize(engine::Size(kContinueWidth, kContinueHeight));
  board->setPosition(kContinueCentre);
  m_continueLayer->addChild(board);

  // With the board's size this gives (374, 447) in board points. The button's anchor is moved to
  // its lower left corner to match.
  const engine::Vec2 close(kContinueWidth - kCloseInset, kContinueHeight - kCloseInset);
  if (TouchSprite* button = addButton(board, "common/popup_close.png", close, this,
                                      click_selector(PlayScene::OnClick_gameover_continue_no)))
    button->setAnchorPoint(engine::Vec2(0, 0));
  const float middle = kContinueWidth / 2;
  addSprite(board, "game/text_continue.png", engine::Vec2(middle, kContinueTextY));
  addSprite(board, "game/hart.png", engine::Vec2(middle, kContinueHeartY));
  // The stored text marks its line breaks with "|", which become real newlines before the label is
  // made.
  std::string gives = AppManager::sharedAppManager()->getstringDataStr("continuegives");
  kvutils::ReplaceString(gives, "|", "\n");
  // The fixed width wraps long lines, and a height of 0 leaves the label's height to its text.
  if (engine::Label* label = engine::Label::createWithSystemFont(
          gives, "", kContinueGivesFontSize, engine::Size(kContinueGivesWidth, 0),
          engine::TextHAlignment::CENTER)) {
    label->setName("continueGives");
    label->setTextColor(kContinueGivesColor);
    label->setPosition(middle, kContinueGivesY);
    board->addChild(label);
  }
  addButton(board, "common/ok.png", engine::Vec2(middle, kContinueOkY), this,
            click_selector(PlayScene::OnClick_gameover_continue_yes));
}

// Also hides the waiting layer, which showEffectLayer leaves as it is.
void PlayScene::hideOverlayPanels() {
  showNode(m_startLayer, false);
  showNode(m_resultLayer, false);
  showNode(m_continueLayer, false);
  showNode(m_waitingLayer, false);
}

// Shows one overlay and hides the others, so a kind that matches none of the cases just clears the
// screen of them. The meaning of arg depends on the kind: for the start banner a nonzero value
// skips the animation, and for a battle result 1 means lost and anything else won. Other kinds
// ignore it.
void PlayScene::showEffectLayer(int kind, int arg) {
  showNode(m_startLayer, false);
  showNode(m_resultLayer, false);
  showNode(m_continueLayer, false);

  if (kind == kEffectStartBanner) {
    showNode(m_startLayer, true);
    // With a nonzero arg the dimmed layer appears, but the banner keeps the state its last run
    // left it in.
    if (arg || !m_startBanner) return;
    // The last run ended with the banner hidden at the top, or was cut off in mid pulse, so
    // position, scale and visibility are all reset before it starts again.
    m_startBanner->stopAllActions();
    m_startBanner->setScale(1);
    m_startBanner->setVisible(true);
    m_startBanner->setPosition(kBannerTop);
    auto* pulse =
        engine::Sequence::create(engine::ScaleTo::create(kBannerPulseSeconds, kBannerPulseScale),
                                 engine::ScaleTo::create(kBannerPulseSeconds, 1), nullptr);
    // The final Hide affects only the banner. The dimmed start layer stays until a later call
    // hides it.
    m_startBanner->runAction(engine::Sequence::create(
        engine::MoveTo::create(kBannerMoveSeconds, kBannerRest),
        engine::Repeat::create(pulse, kBannerPulses), engine::DelayTime::create(kBannerHoldSeconds),
        engine::MoveTo::create(kBannerMoveSeconds, kBannerTop), engine::Hide::create(), nullptr));
    return;
  }
  if (kind == kEffectContinueOffer) {
    showNode(m_continueLayer, true);
    return;
  }
  // Treats the result kinds as one unbroken run of values, so a new kind placed between these two
  // would open the result panel as well.
  if (kind < kEffectSurvivalResult || kind > kEffectBattleResult) return;

  AppManager* manager = AppManager::sharedAppManager();
  showNode(m_resultLayer, true);
  // Game over and battle results show neither group, only the title and the buttons.
  showNode(m_stageGroup, kind == kEffectStageClear);
  showNode(m_survivalGroup, kind == kEffectSurvivalResult);
  showNode(m_menuButton, true);
  showNode(m_shareButton, kind == kEffectSurvivalResult || kind == kEffectStageClear);
  showNode(m_nextButton, kind == kEffectStageClear);
  // The battle offers a rematch only while both sides are still in the match.
  const bool bothInMatch = !m_oppLeft && !m_myLeaveDone;
  // Stage clear shows next instead of retry, while survival and game over show retry. A battle
  // that one side has left shows neither, which leaves only the menu button.
  showNode(m_retryButton, kind == kEffectBattleResult ? bothInMatch : kind != kEffectStageClear);

  int titleFrame = kTitleResult;
  switch (kind) {
    case kEffectSurvivalResult:
      titleFrame = kTitleResult;
      // A blink still running from an earlier result would go on toggling the marker, so it is
      // stopped before the marker is hidden.
      m_newMarker->stopAllActions();
      m_newMarker->setVisible(false);
      if (m_gamemode == GameData::kModeSurvival) {
        // Without a save the best counts as 0, so any positive score is then a new best.
        const int best = manager->saveData ? manager->saveData->getSingleSurvivalPoint() : 0;
        const int score = m_gameData->survivalScore;
        // The best as it stands with this game counted, whether or not it is saved yet.
        showNumber(m_resultBestLabel, std::max(best, score), kResultNumberWidth);
        showNumber(m_resultSurvivalScoreLabel, score, kResultNumberWidth);
        // With a saved best of 1200, a score of 1500 shows 1500 on both rows and blinks the
        // marker, while 1200 does not. If the save already holds this game's score the two are
        // equal and the marker stays hidden.
        if (score > best) {
          m_newMarker->setVisible(true);
          m_newMarker->runAction(engine::Blink::create(kNewMarkerBlinkSeconds, kNewMarkerBlinks));
        }
      }
      break;
    case kEffectStageClear:
      titleFrame = kTitleClear;
      if (m_gamemode == GameData::kModeStage) {
        showNumber(m_resultScoreLabel, m_gameData->stageScore, kResultNumberWidth);
        for (int i = 0; i < 3; ++i) {
          engine::Sprite* star = m_resultStars[i];
          // Every star is reset first, including those not earned now, because the panel is reused
          // and may still show an earlier result.
          star->stopAllActions();
          star->setVisible(false);
          // With 2 stars, indices 0 and 1 go on to the animation and index 2 stays hidden.
          if (i >= m_gameData->stars) continue;
          star->setVisible(true);
          // The star is made visible but fully transparent, so it cannot be seen during its delay.
          // The very short fade then reveals it together with the sound.
          star->setOpacity(0);
          star->setScale(1);
          star->runAction(engine::Sequence::create(
              engine::DelayTime::create(kStarDelay[i]), engine::CallFunc::create([] {
                AppManager::sharedAppManager()->playSoundEffect("RESULT_STAR");
              }),
              engine::FadeTo::create(0.01f, 255),
              engine::ScaleTo::create(kStarPopSeconds, kStarPopScale),
              engine::ScaleTo::create(kStarPopSeconds, 1), nullptr));
        }
      }
      break;
    case kEffectGameOver: titleFrame = kTitleGameOver; break;
    case kEffectBattleResult: titleFrame = arg == 1 ? kTitleLose : kTitleWin; break;
  }
  m_resultTitle->setTileIndex(titleFrame);
  // An unfinished drop from an earlier result would compete with the new one for the title's
  // position.
  m_resultTitle->stopAllActions();
  m_resultTitle->setPosition(kTitleTop);
  // The elastic ease swings past the resting place and back before the title settles on it.
  m_resultTitle->runAction(engine::EaseElasticOut::create(
      engine::MoveTo::create(kTitleDropSeconds, kTitleRest), kTitleDropPeriod));
}

// Gives the result buttons a fixed numbering from 0 to 3. The result can be null even for a valid
// index if the button was not created, and a returned button may be hidden at the moment.
TouchSprite* PlayScene::getResultButton(int i) const {
  switch (i) {
    case 0: return m_shareButton;
    case 1: return m_menuButton;
    case 2: return m_retryButton;
    case 3: return m_nextButton;
    default: return nullptr;
  }
}

// Acts only when the touch ends inside the button. Earlier events return true without any effect,
// and a release outside or disabled input returns false.
bool PlayScene::onClick_GoShare(engine::Ref*, engine::Touch*, tagCLICK_EVENT_ID id, int,
                                bool inside) {
  if (!isInputEnabled()) return false;
  if (id != CLICK_EVENT_ENDED) return true;
  if (!inside) return false;
  host::sendTrackerInfo("PLAY", "GAME", "SELECT", "SHARED", 1);
  AppManager::sharedAppManager()->playSoundEffect("BTN_CLICK");
  host::goshare(4);
  return true;
}

}  // namespace selvo
