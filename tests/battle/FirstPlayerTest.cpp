/*
 * Tests the rule by which two phones, each seeing itself as "me", agree on who goes first. Each
 * row of the table is tried from both sides, so a rule that favours both players or depends on the
 * side shows up. The keys are tried in order: wins, losses, participant ids, player ids, names. A
 * row aimed at a later key keeps the earlier ones equal.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/FirstPlayer.h"

namespace {

using selvo::chooseFirstPlayer;
using selvo::FirstPlayer;
using selvo::isFirstPlayer;
using selvo::PlayerDataInfo;

// The player id and name have defaults, so rows that leave them out tie on both.
struct Record {
  int win;
  int lose;
  std::string parid;
  std::string id = "player";
  std::string name = "Name";
};

void fill(PlayerDataInfo& info, const Record& r) {
  info.win = r.win;
  info.lose = r.lose;
  info.parid = r.parid;
  info.id = r.id;
  info.name = r.name;
}

struct Case {
  const char* name;
  Record me;
  Record opp;
  FirstPlayer expected;
};

// Each case is seen from my phone; the opponent's phone runs the same rule with the roles
// swapped and must reach the opposite answer (or the same "undecided").
TEST(FirstPlayerTest, ExactlyOneSideIsFirstWheneverTheRecordsDiffer) {
  // A prefix counts as lower, and so does an empty id. As signed bytes C3 is -61, below 'a' at 97;
  // A9 is -87 and 80 is -128, so there the opponent is lower.
  const Case cases[] = {
      {"fewer wins first", {3, 0, "b"}, {4, 9, "a"}, FirstPlayer::kMe},
      {"more losses first: 5-2 against 5-1", {5, 2, "p1"}, {5, 1, "p2"}, FirstPlayer::kMe},
      {"ids differ at the third character", {5, 1, "ab3x"}, {5, 1, "ab9x"}, FirstPlayer::kMe},
      {"ids differ at the third character, other way",
       {5, 1, "ab9"},
       {5, 1, "ab3"},
       FirstPlayer::kOpponent},
      {"my id a prefix of the opponent's", {5, 1, "p_12"}, {5, 1, "p_123"}, FirstPlayer::kMe},
      {"opponent's id a prefix of mine", {5, 1, "p_123"}, {5, 1, "p_12"}, FirstPlayer::kOpponent},
      {"a missing opponent id", {5, 1, "p_1"}, {5, 1, ""}, FirstPlayer::kOpponent},
      {"bytes compare signed: a high byte is below ASCII",
       {0, 0, "p\xC3\xA9"},
       {0, 0, "pa"},
       FirstPlayer::kMe},
      {"bytes compare signed, both high",
       {0, 0, "\xC3\xA9"},
       {0, 0, "\xC3\x80"},
       FirstPlayer::kOpponent},
      {"equal participant ids: player ids decide",
       {1, 1, "same", "a-id"},
       {1, 1, "same", "b-id"},
       FirstPlayer::kMe},
      {"equal participant and player ids: names decide",
       {1, 1, "same", "id", "Zed"},
       {1, 1, "same", "id", "Amy"},
       FirstPlayer::kOpponent},
      {"everything equal: nobody is first",
       {2, 2, "same"},
       {2, 2, "same"},
       FirstPlayer::kUndecided},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerDataInfo me;
    PlayerDataInfo opp;
    fill(me, c.me);
    fill(opp, c.opp);
    EXPECT_EQ(chooseFirstPlayer(me, opp), c.expected);
    // Swapping the roles swaps the winner, but a full tie stays undecided.
    const FirstPlayer mirrored = c.expected == FirstPlayer::kMe         ? FirstPlayer::kOpponent
                                 : c.expected == FirstPlayer::kOpponent ? FirstPlayer::kMe
                                                                        : FirstPlayer::kUndecided;
    EXPECT_EQ(chooseFirstPlayer(opp, me), mirrored) << "seen from the opponent's phone";
    // Undecided counts as false here, so in a full tie neither phone takes itself for the first
    // player.
    EXPECT_EQ(isFirstPlayer(me, opp), c.expected == FirstPlayer::kMe);
    EXPECT_FALSE(isFirstPlayer(me, opp) && isFirstPlayer(opp, me));
  }
}

}  // namespace
