// The battle's HUD (names, counts, flags with their backdrops, the signal indicator) and
// its result panel.
#include <gtest/gtest.h>

#include <string>

#include "battle/PlayerDataInfo.h"
#include "battle/PlayerGameInfo.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/game/BattleFixture.h"
#include "ui/TiledSprite.h"
#include "ui/TouchSprite.h"

namespace selvo {
namespace {

// Out of 255, about one eighth, so the flag is only a faint picture behind the field.
constexpr uint8_t kBackdropOpacity = 32;

// Gives the cached texture of an image. Sprites are matched to files by comparing this pointer,
// not by any name stored in the sprite.
engine::Texture2D* textureOf(const std::string& file) {
  return engine::TextureCache::getInstance()->getTextureForKey(
      engine::FileUtils::getInstance()->fullPathForFilename(file));
}

class BattleHudTest : public BattleFixture {
 protected:
  // A battle scene built for these two players.
  void openBattle(const std::string& myCountry, const std::string& oppName,
                  const std::string& oppCountry) {
    launchBattle(false);
    ASSERT_NE(play(), nullptr);
    AppManager* manager = AppManager::sharedAppManager();
    ASSERT_NE(manager->getMyPlayerData(), nullptr);
    ASSERT_NE(manager->getOppPlayerData(), nullptr);
    manager->getMyPlayerData()->country = myCountry;
    manager->getMyPlayerData()->win = 4;
    manager->getMyPlayerData()->lose = 1;
    manager->getOppPlayerData()->name = oppName;
    manager->getOppPlayerData()->country = oppCountry;
    manager->getOppPlayerData()->win = 6;
    manager->getOppPlayerData()->lose = 9;
    // The launched scene was built before the players were filled in, so a second one is built
    // from the new values.
    engine::Director::getInstance()->replaceScene(createPlayScene({GameData::kModeBattle, 0}));
    app().frames(2);
    // play() keeps pointing to the replaced scene, so a test that calls openBattle() has to go
    // through m_scene afterwards.
    m_scene = app().find<PlayScene>();
    ASSERT_NE(m_scene, nullptr);
  }

  // The sprites of the plate and of the field showing this image.
  int countShowing(engine::Node* parent, const std::string& file) {
    // Null when the image is not in the cache. The check below then counts nothing, where a plain
    // comparison would match sprites that have no texture.
    engine::Texture2D* texture = textureOf(file);
    int n = 0;
    for (engine::Node* child : parent->getChildren())
      if (auto* sprite = dynamic_cast<engine::Sprite*>(child))
        if (texture && sprite->getTexture() == texture) ++n;
    return n;
  }

  // Both parents are reached through a child the scene gives out: the count labels sit on the
  // plate, the signal indicator on the field.
  engine::Node* plate() { return m_scene->getCountLabel(0)->getParent(); }
  engine::Node* field() { return m_scene->getSignalIndicator()->getParent(); }

  PlayScene* m_scene = nullptr;
};

TEST_F(BattleHudTest, ShowsBothPlayersAndTheirCounts) {
  openBattle("KR", "Rival", "US");
  ASSERT_NE(m_scene->getOppNameLabel(), nullptr);
  EXPECT_EQ(m_scene->getOppNameLabel()->getString(), "Rival");
  ASSERT_NE(m_scene->getMyNameLabel(), nullptr);
  EXPECT_EQ(m_scene->getMyNameLabel()->getString(),
            AppManager::sharedAppManager()->getstringDataStr("playerme"));
  // Wins come before losses and this side before the opponent: 4 and 6 wins, then 1 and 9 losses,
  // as set in openBattle().
  const char* expected[4] = {"4", "6", "1", "9"};
  for (int i = 0; i < 4; ++i) {
    ASSERT_NE(m_scene->getCountLabel(i), nullptr);
    EXPECT_EQ(m_scene->getCountLabel(i)->getString(), expected[i]) << "label " << i;
  }
  TiledSprite* signal = m_scene->getSignalIndicator();
  ASSERT_NE(signal, nullptr);
  // Five tiles serve the levels 0 to 4, and a new battle starts at the best one.
  EXPECT_EQ(signal->getCount(), 5);
  EXPECT_EQ(signal->getTileIndex(), 4);
  EXPECT_FLOAT_EQ(signal->getPositionX(), 204);
  EXPECT_FLOAT_EQ(signal->getPositionY(), 707);
}

TEST_F(BattleHudTest, FlagsOfKnownCountriesAndTheFallback) {
  struct Case {
    const char* name;
    const char* myCountry;
    const char* oppCountry;
    int knownFlags;
    int fallbacks;
  };
  // Codes are found in either case, so "KR" shows country/kr.png. The last row has an empty code
  // and one that looks like a path to another image. Both get the fallback, so a code from the
  // peer cannot pick a picture outside the country folder.
  const Case cases[] = {
      {"both known", "KR", "us", 2, 0},
      {"one unknown", "KR", "ZZ", 1, 1},
      {"none given", "", "../game/ball", 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    openBattle(c.myCountry, "Rival", c.oppCountry);
    int onPlate = 0;
    int backdrops = 0;
    // The counts add up over both files. With "KR" against "ZZ", kr gives 1 and us gives 0, which
    // makes the one known flag of that row.
    for (const char* country : {"kr", "us"}) {
      const std::string file = std::string("country/") + country + ".png";
      onPlate += countShowing(plate(), file);
      for (engine::Node* child : field()->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (!sprite || sprite->getTexture() != textureOf(file)) continue;
        ++backdrops;
        EXPECT_EQ(sprite->getOpacity(), kBackdropOpacity);
        // Backdrops are stretched to 400 by 235, with half a unit allowed for rounding in the
        // scale.
        EXPECT_NEAR(sprite->getBoundingBox().size.width, 400, 0.5);
        EXPECT_NEAR(sprite->getBoundingBox().size.height, 235, 0.5);
      }
    }
    EXPECT_EQ(onPlate, c.knownFlags);
    // An unknown country gets the fallback on the plate but no backdrop in the field.
    EXPECT_EQ(backdrops, c.knownFlags);
    EXPECT_EQ(countShowing(plate(), "country/none.png"), c.fallbacks);
    for (engine::Node* child : plate()->getChildren()) {
      auto* sprite = dynamic_cast<engine::Sprite*>(child);
      if (sprite && sprite->getTexture() == textureOf("country/none.png")) {
        EXPECT_FLOAT_EQ(sprite->getScaleX(), 0.5f);
      }
    }
  }
}

TEST_F(BattleHudTest, TheResultOffersARematchOnlyWhileBothAreInTheMatch) {
  struct Case {
    const char* roomEvent;  // null: none
    bool retry;
  };
  const Case cases[] = {{nullptr, true}, {"oppout", false}, {"myoutend", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.roomEvent ? c.roomEvent : "none");
    launchBattle(false);
    ASSERT_NE(play(), nullptr);
    // Without an event both sides are still in the match. Either event takes one of them out, and
    // then nobody is left to agree to a rematch.
    if (c.roomEvent) roomEvent(c.roomEvent);
    // Opens the result panel directly, so no game has to be played to its end.
    play()->showEffectLayer(kEffectBattleResult, 1);
    ASSERT_NE(play()->getResultButton(2), nullptr);
    EXPECT_EQ(play()->getResultButton(2)->isVisible(), c.retry);
    EXPECT_TRUE(play()->getResultButton(1)->isVisible()) << "the menu is always offered";
  }
}

}  // namespace
}  // namespace selvo
