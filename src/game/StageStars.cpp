/*
 * Rates a stage score against the total block value, as whole stars and as a gauge width, using
 * the same thresholds for both.
 */
#include "game/StageStars.h"

#include <algorithm>

#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace selvo {

int starsEarned(int64_t score, int64_t totalValue) {
  if (totalValue <= 0) return 0;
  // Integer tenths avoid rounding: for a value of 100, 170 gives 1700 >= 1700, two stars.
  const int64_t tenths = score * 10;
  for (int stars = kMaxStars; stars > 0; --stars)
    if (tenths >= kStarTenths[stars - 1] * totalValue) return stars;
  return 0;
}

StarGauge starGauge(double score, double totalValue) {
  int64_t lowerTenths = 0;
  for (int stars = 0; stars < kMaxStars; ++stars) {
    const double upper = kStarTenths[stars] / 10.0;
    if (score < upper * totalValue) {
      const double lower = lowerTenths / 10.0;
      const double band = (kStarTenths[stars] - lowerTenths) / 10.0;
      // Score 135 of 100 is halfway from 1.0 to 1.7, so the width is 59 + 29.5.
      const double within = (score - lower * totalValue) / (band * totalValue) * kGaugeStep;
      return {static_cast<float>(stars * kGaugeStep + within), stars};
    }
    lowerTenths = kStarTenths[stars];
  }
  return {kGaugeFull, kMaxStars};
}

void PlayScene::updateStars() {
  GameData& game = *m_gameData;
  const int earned = starsEarned(game.stageScore, game.totalBlockValue);
  // Stars already held are never lowered.
  game.stars = std::max(game.stars, earned);
}

}  // namespace selvo
