#include "battle/FirstPlayer.h"

#include <algorithm>
#include <string>

namespace selvo {

namespace {

// Negative when a sorts first, positive when b does, 0 when they are equal. Bytes compare
// as signed values (std::string would compare them unsigned), which the other phone's
// build of this game does as well.
int compareSigned(const std::string& a, const std::string& b) {
  const size_t common = std::min(a.size(), b.size());
  for (size_t i = 0; i < common; ++i) {
    const auto ca = static_cast<signed char>(a[i]);
    const auto cb = static_cast<signed char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

FirstPlayer fromOrder(int order) { return order < 0 ? FirstPlayer::kMe : FirstPlayer::kOpponent; }

}  // namespace

FirstPlayer chooseFirstPlayer(const PlayerDataInfo& me, const PlayerDataInfo& opp) {
  if (me.win != opp.win) return me.win < opp.win ? FirstPlayer::kMe : FirstPlayer::kOpponent;
  if (me.lose != opp.lose) return me.lose > opp.lose ? FirstPlayer::kMe : FirstPlayer::kOpponent;
  for (const std::string PlayerDataInfo::*text :
       {&PlayerDataInfo::parid, &PlayerDataInfo::id, &PlayerDataInfo::name}) {
    if (const int order = compareSigned(me.*text, opp.*text)) return fromOrder(order);
  }
  return FirstPlayer::kUndecided;
}

}  // namespace selvo
