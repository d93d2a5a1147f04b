// The battle HUD's win and lose counts at the largest value a record holds.
#include <gtest/gtest.h>

#include <climits>

#include "battle/PlayerDataInfo.h"
#include "engine/scene/Label.h"
#include "tests/game/BattleFixture.h"

namespace selvo {
namespace {

class BattleHudNumbersTest : public BattleFixture {};

TEST_F(BattleHudNumbersTest, LargestCountsStayClearOfTheMarksAndFlags) {
  launchBattle(false);
  ASSERT_NE(play(), nullptr);
  AppManager* manager = AppManager::sharedAppManager();
  // INT_MAX gives the widest positive count, 2,147,483,647: ten digits and three separators.
  for (PlayerDataInfo* player : {manager->getMyPlayerData(), manager->getOppPlayerData()}) {
    ASSERT_NE(player, nullptr);
    player->country = "de";
    player->win = INT_MAX;
    player->lose = INT_MAX;
  }
  // A scene built after the change takes its flags and counts from the new values.
  engine::Director::getInstance()->replaceScene(createPlayScene({GameData::kModeBattle, 0}));
  app().frames(2);
  // play() still points to the scene that was replaced, so the new one has to be looked up.
  PlayScene* scene = app().find<PlayScene>();
  ASSERT_NE(scene, nullptr);
  scene->batttle_winlose_reset();

  // The labels and their neighbours are children of one plate, so their boxes share its
  // coordinates and can be compared directly.
  engine::Node* plate = scene->getCountLabel(0)->getParent();
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    engine::Label* count = scene->getCountLabel(i);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->getString(), "2,147,483,647");
    const engine::Rect box = count->getBoundingBox();
    EXPECT_GT(box.size.width, 0);
    EXPECT_GE(box.getMinX(), 0);
    EXPECT_LE(box.getMaxX(), plate->getContentSize().width);
    for (engine::Node* other : plate->getChildren()) {
      // The label would intersect itself, and a hidden node cannot be run into.
      if (other == count || !other->isVisible()) continue;
      EXPECT_FALSE(box.intersectsRect(other->getBoundingBox()))
          << "runs into the neighbour at " << other->getPositionX() << "," << other->getPositionY();
    }
  }
}

}  // namespace
}  // namespace selvo
