/*
 * Launches a battle once for each value of the start record's flag and checks that only the first
 * player's scene already holds blocks.
 */
#include <gtest/gtest.h>

#include "tests/game/BattleFixture.h"

namespace selvo {
namespace {

class BattleFixtureTest : public BattleFixture {};

TEST_F(BattleFixtureTest, OnlyTheFirstPlayerBuildsALayout) {
  for (bool first : {true, false}) {
    launchBattle(first);
    ASSERT_NE(play(), nullptr);
    EXPECT_EQ(game().gameMode, GameData::kModeBattle);
    EXPECT_EQ(play()->blockList().empty(), !first) << "first player " << first;
  }
}

}  // namespace
}  // namespace selvo
