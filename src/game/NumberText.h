// The text of a score or count on the play screen: digits grouped by thousands, shrunk
// when needed so that even the largest value stays in its label's box.
#pragma once

#include <string>

#include "core/util/kvutils.h"
#include "engine/scene/Label.h"

namespace selvo {

// The widths, design points, the single modes' HUD leaves its numbers: between the end of
// the SCORE and BEST captions and the plate's right margin, and the stage number between
// its caption and the star gauge.
constexpr float kHudNumberWidth = 92;
constexpr float kHudStageNumberWidth = 80;
// The result panel's numbers run from their caption to the panel's right margin.
constexpr float kResultNumberWidth = 230;

inline std::string formatNumber(long long value) {
  char text[kvutils::kClarifyNumberSize];
  return kvutils::clarify_number(value, text);
}

// Shows the value on the label, scaled down to fit maxWidth when its digits run wider.
inline void showNumber(engine::Label* label, long long value, float maxWidth) {
  if (!label) return;
  label->setString(formatNumber(value));
  const float width = label->getContentSize().width;
  label->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1);
}

}  // namespace selvo
