// When a stage earns its stars: one when its score reaches the total value of its blocks,
// two at 1.7 times and three at 2.1 times that value. The HUD's gauge fills one step a
// star on the way.
#pragma once

#include <cstdint>

namespace selvo {

// The score each star needs, in tenths of the total block value.
constexpr int64_t kStarTenths[] = {10, 17, 21};
constexpr int kMaxStars = 3;
// Each star's part of the HUD gauge, points.
constexpr float kGaugeStep = 59;
constexpr float kGaugeFull = kMaxStars * kGaugeStep;

// Stars that score earns against totalValue, exactly; 0 when there is no value.
int starsEarned(int64_t score, int64_t totalValue);

struct StarGauge {
  float width;  // points, 0 .. kGaugeFull
  int stars;
};

// The gauge for score against totalValue (> 0).
StarGauge starGauge(double score, double totalValue);

}  // namespace selvo
