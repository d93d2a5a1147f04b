// The play screen's layers, HUD, banners and panels, and the result variants shown by
// showEffectLayer.
#include <string>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/action/Actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Sprite.h"
#include "game/NumberText.h"
#include "game/PlayScene.h"
#include "host/HostCalls.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace selvo {

namespace {

constexpr engine::Color3B kScoreYellow{247, 232, 82};
constexpr engine::Color3B kBestRed{214, 82, 82};
constexpr engine::Color3B kHudBestYellow{255, 248, 134};
constexpr float kLifeIconScale = 0.8f;
constexpr float kStarSlotY = 275;
const engine::Vec2 kTitleRest(240, 430);
const engine::Vec2 kTitleTop(240, 800);
const engine::Vec2 kBannerRest(240, 329);
const engine::Vec2 kBannerTop(240, 800);

enum ResultTitleFrame { kTitleWin = 0, kTitleLose, kTitleClear, kTitleGameOver, kTitleResult };

engine::Sprite* addSprite(engine::Node* parent, const char* file, float x, float y,
                          const engine::Vec2& anchor = engine::Vec2(0.5f, 0.5f)) {
  engine::Sprite* sprite = engine::Sprite::create(file);
  if (!sprite) sprite = engine::Sprite::create();
  sprite->setAnchorPoint(anchor);
  sprite->setPosition(x, y);
  parent->addChild(sprite);
  return sprite;
}

engine::Label* addNumberLabel(engine::Node* parent, const char* font, float x, float y,
                              const engine::Vec2& anchor) {
  engine::Label* label = engine::Label::createWithBMFont(font, "0");
  label->setAnchorPoint(anchor);
  label->setPosition(x, y);
  parent->addChild(label);
  return label;
}

TouchSprite* addButton(engine::Node* parent, const char* file, float x, float y,
                       engine::Ref* target, SEL_CLICK handler) {
  TouchSprite* button = TouchSprite::create(file, nullptr, nullptr, target, handler);
  if (!button) return nullptr;
  button->setSelectedImageAutoCreate();
  button->setPosition(x, y);
  parent->addChild(button);
  return button;
}

void showNode(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

void PlayScene::buildBackground() {
  m_backgroundLayer = engine::Layer::create();
  m_buttonLayer = engine::Layer::create();
  m_objectLayer = engine::Layer::create();
  m_ballLayer = engine::Layer::create();
  m_startLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
  m_waitingLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 8));
  m_resultLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 128));
  m_stageGroup = engine::Layer::create();
  m_survivalGroup = engine::Layer::create();
  m_continueLayer = engine::Layer::create();
  for (engine::Node* layer : std::initializer_list<engine::Node*>{
           m_backgroundLayer, m_buttonLayer, m_objectLayer, m_ballLayer, m_startLayer,
           m_waitingLayer, m_resultLayer, m_continueLayer})
    addChild(layer);
  m_resultLayer->addChild(m_stageGroup);
  m_resultLayer->addChild(m_survivalGroup);

  addSprite(m_backgroundLayer, "bg/bg.png", 240, 0, engine::Vec2(0.5f, 0));
  m_topBar = addSprite(m_backgroundLayer, "bg/top.png", 240, 800, engine::Vec2(0.5f, 1));
}

void PlayScene::buildHud() {
  const bool battle = m_gamemode == GameData::kModeBattle;
  m_hudPlate = addSprite(m_topBar, battle ? "game/ui_multi.png" : "game/ui_stage.png", 205, 48);
  m_pauseButton = addButton(m_buttonLayer, "game/button_pouse.png", 440, 683, this,
                            click_selector(PlayScene::OnClick_Pause));
  if (battle) return;  // the battle adds its names, flags, counts and ping indicator

  engine::Sprite* plate = m_hudPlate;
  if (m_gamemode == GameData::kModeStage) {
    addSprite(plate, "game/subtitle_stage.png", 73, 56);
    m_stageNumberLabel =
        engine::Label::createWithBMFont("fonts/num1.fnt", formatNumber(m_stageIdx + 1));
    m_stageNumberLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    m_stageNumberLabel->setPosition(118, 56);
    plate->addChild(m_stageNumberLabel);
    const float iconX[3] = {43, 108, 173};
    for (int i = 0; i < 3; ++i) {
      m_lifeIcons[i] = addSprite(plate, "game/paddle_n_s03.png", iconX[i], 27);
      m_lifeIcons[i]->setScale(kLifeIconScale);
    }
    m_gaugeFrame = addSprite(plate, "game/ui_gage00.png", 203, 56, engine::Vec2(0, 0.5f));
    m_gaugeFill = addSprite(m_gaugeFrame, "game/ui_gage01.png", 0, 9, engine::Vec2(0, 0.5f));
    static const char* const kStarFiles[3][2] = {
        {"game/ui_gage_star00_g.png", "game/ui_gage_star00.png"},
        {"game/ui_gage_star01_g.png", "game/ui_gage_star01.png"},
        {"game/ui_gage_star02_g.png", "game/ui_gage_star02.png"}};
    for (int i = 0; i < 3; ++i) {
      m_gaugeStars[i] = TiledSprite::create(kStarFiles[i][0], kStarFiles[i][1], nullptr);
      m_gaugeStars[i]->setPosition(59.0f * (i + 1), 9);
      m_gaugeFrame->addChild(m_gaugeStars[i]);
    }
  } else {
    addSprite(plate, "game/subtitle_survival.png", 73, 56);
    m_lifeIcons[0] = addSprite(plate, "game/paddle_n_s03.png", 43, 27);
    m_lifeIcons[0]->setScale(kLifeIconScale);
    addSprite(plate, "game/text_best.png", 241, 56);
    m_bestLabel = addNumberLabel(plate, "fonts/num0.fnt", 380, 56, engine::Vec2(1, 0.5f));
    m_bestLabel->setColor(kHudBestYellow);
  }
  addSprite(plate, "game/text_score.png", 241, 27);
  m_scoreLabel = addNumberLabel(plate, "fonts/num0.fnt", 380, 27, engine::Vec2(1, 0.5f));
}

void PlayScene::buildStartLayer() {
  m_startBanner = addSprite(m_startLayer, "game/start.png", kBannerRest.x, kBannerRest.y);
}

void PlayScene::buildWaitingLayer() {
  m_loadingSpinner = addSprite(m_waitingLayer, "game/loading.png", 240, 550);
  m_loadingSpinner->setOpacity(128);
  m_loadingSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1, -360)));
}

void PlayScene::buildResultPanel() {
  m_resultTitle = TiledSprite::create("game/win.png", "game/lose.png", "game/clear.png",
                                      "game/gameover.png", "game/result.png", nullptr);
  m_resultTitle->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  m_resultTitle->setPosition(kTitleRest);
  m_resultLayer->addChild(m_resultTitle);

  m_shareButton = addButton(m_resultLayer, "game/share.png", 413, 501, this,
                            click_selector(PlayScene::onClick_GoShare));
  showNode(m_shareButton, false);
  m_menuButton = addButton(m_resultLayer, "game/small_menu.png", 120, 146, this,
                           click_selector(PlayScene::OnClick_playerresult_menu));
  m_retryButton = addButton(m_resultLayer, "game/small_retry.png", 360, 146, this,
                            click_selector(PlayScene::OnClick_playerresult_retry));
  m_nextButton = addButton(m_resultLayer, "game/small_next.png", 360, 146, this,
                           click_selector(PlayScene::OnClick_playerresult_next));
  showNode(m_nextButton, false);

  addSprite(m_stageGroup, "game/score.png", 167, 342);
  m_resultScoreLabel =
      addNumberLabel(m_stageGroup, "fonts/num3.fnt", 230, 342, engine::Vec2(0, 0.5f));
  m_resultScoreLabel->setColor(kScoreYellow);
  const float slotX[3] = {140, 240, 340};
  for (int i = 0; i < 3; ++i) {
    m_resultStarSlots[i] = addSprite(m_stageGroup, "game/star01.png", slotX[i], kStarSlotY);
    m_resultStars[i] = addSprite(m_resultStarSlots[i], "game/star00.png", 40, 38);
    m_resultStars[i]->setVisible(false);
  }

  addSprite(m_survivalGroup, "game/best.png", 167, 342);
  m_resultBestLabel =
      addNumberLabel(m_survivalGroup, "fonts/num3.fnt", 230, 342, engine::Vec2(0, 0.5f));
  m_resultBestLabel->setColor(kBestRed);
  m_newMarker = addSprite(m_survivalGroup, "game/new.png", 167, 300);
  m_newMarker->setVisible(false);
  m_resultSurvivalScoreLabel =
      addNumberLabel(m_survivalGroup, "fonts/num3.fnt", 230, 300, engine::Vec2(0, 0.5f));
  m_resultSurvivalScoreLabel->setColor(kScoreYellow);
}

void PlayScene::buildContinuePanel() {
  engine::Scale9Sprite* board =
      engine::Scale9Sprite::create("common/popup.png", engine::Rect(21, 21, 6, 6));
  const float width = 400;
  const float height = 473;
  board->setContentSize(engine::Size(width, height));
  board->setPosition(240, 400);
  m_continueLayer->addChild(board);

  if (TouchSprite* close = addButton(board, "common/popup_close.png", width - 26, height - 26, this,
                                     click_selector(PlayScene::OnClick_gameover_continue_no)))
    close->setAnchorPoint(engine::Vec2(0, 0));
  addSprite(board, "game/text_continue.png", width / 2, 410);
  addSprite(board, "game/hart.png", width / 2, 270);
  addButton(board, "common/ok.png", width / 2, 90, this,
            click_selector(PlayScene::OnClick_gameover_continue_yes));
}

void PlayScene::hideOverlayPanels() {
  showNode(m_startLayer, false);
  showNode(m_resultLayer, false);
  showNode(m_continueLayer, false);
  showNode(m_waitingLayer, false);
}

void PlayScene::showEffectLayer(int kind, int arg) {
  showNode(m_startLayer, false);
  showNode(m_resultLayer, false);
  showNode(m_continueLayer, false);

  if (kind == 0) {
    showNode(m_startLayer, true);
    if (arg || !m_startBanner) return;
    m_startBanner->stopAllActions();
    m_startBanner->setScale(1);
    m_startBanner->setVisible(true);
    m_startBanner->setPosition(kBannerTop);
    auto* pulse = engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.05f),
                                           engine::ScaleTo::create(0.2f, 1), nullptr);
    m_startBanner->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.1f, kBannerRest), engine::Repeat::create(pulse, 3),
        engine::DelayTime::create(0.25f), engine::MoveTo::create(0.1f, kBannerTop),
        engine::Hide::create(), nullptr));
    return;
  }
  if (kind == 5) {
    showNode(m_continueLayer, true);
    return;
  }
  if (kind < 1 || kind > 4) return;

  AppManager* manager = AppManager::sharedAppManager();
  showNode(m_resultLayer, true);
  showNode(m_stageGroup, kind == 2);
  showNode(m_survivalGroup, kind == 1);
  showNode(m_menuButton, true);
  showNode(m_shareButton, kind == 1 || kind == 2);
  showNode(m_nextButton, kind == 2);
  // The battle hides retry once a side has left the match.
  showNode(m_retryButton, kind != 2);

  int titleFrame = kTitleResult;
  switch (kind) {
    case 1:
      titleFrame = kTitleResult;
      m_newMarker->stopAllActions();
      m_newMarker->setVisible(false);
      if (m_gamemode == GameData::kModeSurvival) {
        const int best = manager->saveData ? manager->saveData->getSingleSurvivalPoint() : 0;
        const int score = m_gameData->survivalScore;
        m_resultBestLabel->setString(formatNumber(best));
        m_resultSurvivalScoreLabel->setString(formatNumber(score));
        if (score > best) {
          m_newMarker->setVisible(true);
          m_newMarker->runAction(engine::Blink::create(2.1f, 7));
        }
      }
      break;
    case 2:
      titleFrame = kTitleClear;
      if (m_gamemode == GameData::kModeStage) {
        m_resultScoreLabel->setString(formatNumber(m_gameData->stageScore));
        static const float kStarDelay[3] = {0.1f, 0.3f, 0.5f};
        for (int i = 0; i < 3; ++i) {
          engine::Sprite* star = m_resultStars[i];
          star->stopAllActions();
          star->setVisible(false);
          if (i >= m_gameData->stars) continue;
          star->setVisible(true);
          star->setOpacity(0);
          star->setScale(1);
          star->runAction(engine::Sequence::create(
              engine::DelayTime::create(kStarDelay[i]), engine::CallFunc::create([] {
                AppManager::sharedAppManager()->playSoundEffect("RESULT_STAR");
              }),
              engine::FadeTo::create(0.01f, 255), engine::ScaleTo::create(0.1f, 1.2f),
              engine::ScaleTo::create(0.1f, 1), nullptr));
        }
      }
      break;
    case 3: titleFrame = kTitleGameOver; break;
    case 4: titleFrame = arg == 1 ? kTitleLose : kTitleWin; break;
  }
  m_resultTitle->setTileIndex(titleFrame);
  m_resultTitle->stopAllActions();
  m_resultTitle->setPosition(kTitleTop);
  m_resultTitle->runAction(
      engine::EaseElasticOut::create(engine::MoveTo::create(0.55f, kTitleRest), 0.15f));
}

TouchSprite* PlayScene::getResultButton(int i) const {
  switch (i) {
    case 0: return m_shareButton;
    case 1: return m_menuButton;
    case 2: return m_retryButton;
    case 3: return m_nextButton;
    default: return nullptr;
  }
}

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
