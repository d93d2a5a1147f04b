// Which phone of a battle is the first player (the one that sends the set-up message).
// Both phones run the same choice with the roles swapped, so it must be a strict order
// over the two records: whenever the records can be told apart, exactly one side is
// first.
#pragma once

#include "battle/PlayerDataInfo.h"

namespace selvo {

enum class FirstPlayer { kMe, kOpponent, kUndecided };

// Fewer wins goes first; equal wins: more losses goes first; equal losses too: the
// smaller participant id, then the smaller player id, then the smaller display name.
// Texts are compared byte by byte as signed bytes, and a text that is a proper prefix of
// the other is the smaller. Undecided only when all of these are equal, which means the
// two records describe the same player.
FirstPlayer chooseFirstPlayer(const PlayerDataInfo& me, const PlayerDataInfo& opp);

inline bool isFirstPlayer(const PlayerDataInfo& me, const PlayerDataInfo& opp) {
  return chooseFirstPlayer(me, opp) == FirstPlayer::kMe;
}

}  // namespace selvo
