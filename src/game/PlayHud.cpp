// The HUD refresh of the single modes: scores, the star gauge and the spare lives.
#include <algorithm>

#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "game/NumberText.h"
#include "game/PlayScene.h"
#include "game/StageStars.h"
#include "save/SaveData.h"
#include "ui/TiledSprite.h"

namespace selvo {

namespace {

void showNode(engine::Node* node, bool visible) {
  if (node) node->setVisible(visible);
}

}  // namespace

// Does nothing until the game data exists. Battle mode matches neither branch and leaves the
// labels as they are.
void PlayScene::player_data_refresh() {
  if (!m_gameData) return;
  const int lives = m_gameData->lives;
  if (m_gamemode == GameData::kModeStage) {
    const int score = m_gameData->stageScore;
    const int total = m_gameData->totalBlockValue;
    showNumber(m_scoreLabel, score, kHudNumberWidth);
    // A score of 0 puts the gauge stars out; those already held in the game data are lit again
    // below.
    if (score == 0) {
      for (TiledSprite* star : m_gaugeStars)
        if (star) star->setTileIndex(0);
    }
    // The total stays 0 until a breakable block is added, and the gauge is then left untouched.
    if (total > 0) {
      const StarGauge gauge = starGauge(score, total);
      const float width = gauge.width;
      // Stars are only ever gained during a game.
      m_gameData->stars = std::max(m_gameData->stars, gauge.stars);
      for (int i = 0; i < 3; ++i)
        if (m_gaugeStars[i] && i < m_gameData->stars) m_gaugeStars[i]->setTileIndex(1);
      if (m_gaugeFill) {
        // The gauge is drawn by cropping the texture's width, kept between 0 and kGaugeFull.
        engine::Rect rect = m_gaugeFill->getTextureRect();
        rect.size.width = std::clamp(width, 0.0f, kGaugeFull);
        m_gaugeFill->setTextureRect(rect);
      }
    }
    // Icons stand for spare lives, not the one in play: 3 lives show two icons, 4 or more show
    // three.
    showNode(m_lifeIcons[0], lives > 1);
    showNode(m_lifeIcons[1], lives > 2);
    showNode(m_lifeIcons[2], lives >= 4);
  } else if (m_gamemode == GameData::kModeSurvival) {
    // Without save data the best score reads 0.
    const SaveData* save = AppManager::sharedAppManager()->saveData;
    showNumber(m_bestLabel, save ? save->getSingleSurvivalPoint() : 0, kHudNumberWidth);
    showNumber(m_scoreLabel, m_gameData->survivalScore, kHudNumberWidth);
    showNode(m_lifeIcons[0], lives >= 2);
  }
}

}  // namespace selvo
