// The HUD refresh of the single modes: scores, the star gauge and the spare lives.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/NumberText.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

// Each star's part of the gauge, in points.
constexpr float kGaugeStep = 59;
constexpr float kGaugeFull = 3 * kGaugeStep;

// Gauge width and star count of stage score s against total block value v (v > 0).
void starGauge(double s, double v, float* width, int* stars) {
  if (s < v) {
    *width = static_cast<float>(s / v * kGaugeStep);
    *stars = 0;
  } else if (s < 1.7 * v) {
    *width = static_cast<float>(kGaugeStep + (s - v) / (0.7 * v) * kGaugeStep);
    *stars = 1;
  } else if (s < 2.1 * v) {
    *width = static_cast<float>(2 * kGaugeStep + (s - 1.7 * v) / (0.4 * v) * kGaugeStep);
    *stars = 2;
  } else {
    *width = kGaugeFull;
    *stars = 3;
  }
}

void showNode(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

void PlayScene::player_data_refresh() {
  if (!m_gameData) return;
  const int lives = m_gameData->lives;
  if (m_gamemode == GameData::kModeStage) {
    const int score = m_gameData->stageScore;
    const int total = m_gameData->totalBlockValue;
    if (m_scoreLabel) m_scoreLabel->setString(formatNumber(score));
    if (score == 0) {
      for (TiledSprite* star : m_gaugeStars)
        if (star) star->setTileIndex(0);
    }
    if (total > 0) {
      float width = 0;
      int stars = 0;
      starGauge(score, total, &width, &stars);
      // Stars are only ever gained during a game.
      m_gameData->stars = std::max(m_gameData->stars, stars);
      for (int i = 0; i < 3; ++i)
        if (m_gaugeStars[i] && i < m_gameData->stars) m_gaugeStars[i]->setTileIndex(1);
      if (m_gaugeFill) {
        engine::Rect rect = m_gaugeFill->getTextureRect();
        rect.size.width = std::clamp(width, 0.0f, kGaugeFull);
        m_gaugeFill->setTextureRect(rect);
      }
    }
    showNode(m_lifeIcons[0], lives > 1);
    showNode(m_lifeIcons[1], lives > 2);
    showNode(m_lifeIcons[2], lives >= 4);
  } else if (m_gamemode == GameData::kModeSurvival) {
    const SaveData* save = AppManager::sharedAppManager()->saveData;
    if (m_bestLabel)
      m_bestLabel->setString(formatNumber(save ? save->getSingleSurvivalPoint() : 0));
    if (m_scoreLabel) m_scoreLabel->setString(formatNumber(m_gameData->survivalScore));
    showNode(m_lifeIcons[0], lives >= 2);
  }
}

}  // namespace selvo
