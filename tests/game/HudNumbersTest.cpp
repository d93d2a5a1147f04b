/*
 * Fills the play screen's score plate and result panels with chosen values and checks what a
 * player can see: boxes that do not overlap, digits that are all present, and the right text,
 * marker and dimming. Each test opens a headless app through the fixture, writes scores straight
 * into the save data or game data, and then triggers the redraw or the panel that should show
 * them. That order matters, as the checks read labels that the trigger has filled. The last test
 * sends the back key from a panel and expects the title scene.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "core/AppManager.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "game/PlayScene.h"
#include "save/SaveData.h"
#include "tests/support/TestApp.h"

namespace {

using selvo::GameData;
using selvo::PlayScene;

// The play screen with the built art, so that labels and captions have their real sizes.
class HudNumbersTest : public ::testing::Test {
 protected:
  // Starts a fresh app and returns its play scene, or null when the launch fails, so callers
  // assert on the result. The fixture holds one app at a time: a second call replaces it, and a
  // scene pointer from the earlier call must not be used again. The stage index counts from 0, so
  // 499 opens stage 500.
  PlayScene* open(int mode, int stageIndex = 0) {
    selvo::HeadlessOptions options;
    options.play.mode = mode;
    options.play.stageIndex = stageIndex;
    app = std::make_unique<selvo::TestApp>(options);
    if (!app->launch()) return nullptr;
    return app->find<PlayScene>();
  }

  // Every number label among the node's children stays clear of its visible siblings and
  // inside [0, right].
  static void expectNumbersClear(engine::Node* parent, float right) {
    // A failed assertion here leaves just this helper; the calling test runs on.
    ASSERT_NE(parent, nullptr);
    int numbers = 0;
    for (engine::Node* child : parent->getChildren()) {
      auto* label = dynamic_cast<engine::Label*>(child);
      if (!label || !label->isVisible()) continue;
      ++numbers;
      SCOPED_TRACE(label->getString());
      const engine::Rect box = label->getBoundingBox();
      EXPECT_GT(box.size.width, 0);
      EXPECT_GE(box.getMinX(), 0);
      EXPECT_LE(box.getMaxX(), right);
      for (engine::Node* other : parent->getChildren()) {
        // Hidden siblings are skipped because they may share a place with a visible label without
        // the player seeing a clash.
        if (other == child || !other->isVisible()) continue;
        const engine::Rect next = other->getBoundingBox();
        EXPECT_FALSE(box.intersectsRect(next))
            << "runs into the neighbour at " << next.getMinX() << "," << next.getMinY() << " "
            << next.size.width << "x" << next.size.height;
      }
    }
    // Without this check a parent with no visible label would pass, since the loop would have
    // compared nothing.
    EXPECT_GT(numbers, 0);
  }

  // Sums the digits over the direct child labels, hidden ones included; signs, separators and
  // letters do not count.
  static int digits(const engine::Node* parent) {
    int count = 0;
    for (const engine::Node* child : parent->getChildren())
      if (auto* label = dynamic_cast<const engine::Label*>(child))
        for (char c : label->getString()) count += c >= '0' && c <= '9';
    return count;
  }

  std::unique_ptr<selvo::TestApp> app;
};

constexpr float kPlateWidth = 400;
constexpr float kScreenWidth = 480;

TEST_F(HudNumbersTest, LargestValuesStayInTheirBoxes) {
  struct Case {
    const char* name;
    int mode;
    int stageIndex;
    int kind;  // the result panel shown with the same values
  };
  const Case cases[] = {{"stage 500", GameData::kModeStage, 499, 2},
                        {"survival", GameData::kModeSurvival, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlayScene* play = open(c.mode, c.stageIndex);
    ASSERT_NE(play, nullptr);
    selvo::SaveData* save = selvo::AppManager::sharedAppManager()->saveData;
    ASSERT_NE(save, nullptr);
    // The best is one below the score, so both are ten digits long (2147483646 and 2147483647) and
    // this game still beats the record.
    save->setSingleSurvivalPoint(INT_MAX - 1);
    play->getGameData()->stageScore = INT_MAX;
    play->getGameData()->survivalScore = INT_MAX;
    // The fields were written directly, so the plate is refreshed before its labels are measured.
    play->player_data_refresh();
    engine::Node* plate = play->getScoreLabel()->getParent();
    expectNumbersClear(plate, kPlateWidth);
    // The shrunk labels still show every digit of the value.
    EXPECT_GE(digits(plate), 10);

    play->showEffectLayer(c.kind, 0);
    engine::Node* group = c.kind == 2 ? play->getStageGroup() : play->getSurvivalGroup();
    expectNumbersClear(group, kScreenWidth);
  }
}

// What a player reads on the survival result: the score under its caption, and the best
// counting this game, so a new best never stands beside a smaller one.
TEST_F(HudNumbersTest, SurvivalResultShowsTheBestAfterThisGame) {
  struct Case {
    int savedBest, score;
    const char* best;
    bool marked;
  };
  // A saved 0 with a score of 200 gives a marked best of 200; a saved 500 stays the best against
  // 200. Equalling the best, 500 against 500, is not a new record and leaves the marker hidden.
  const Case cases[] = {{0, 200, "200", true}, {500, 200, "500", false}, {500, 500, "500", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    PlayScene* play = open(GameData::kModeSurvival);
    ASSERT_NE(play, nullptr);
    selvo::AppManager::sharedAppManager()->saveData->setSingleSurvivalPoint(c.savedBest);
    play->getGameData()->survivalScore = c.score;
    play->showEffectLayer(1, 0);
    std::vector<std::string> numbers;
    int captions = 0;
    for (engine::Node* child : play->getSurvivalGroup()->getChildren()) {
      // Labels are gathered in child order, so the comparison below also requires the score to
      // come before the best. The marker is left out by pointer, or it would count as a third
      // caption.
      if (auto* label = dynamic_cast<engine::Label*>(child))
        numbers.push_back(label->getString());
      else if (child != play->getNewMarker())
        ++captions;
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{std::to_string(c.score), c.best}));
    EXPECT_EQ(captions, 2) << "the score and the best each have a caption";
    EXPECT_EQ(play->getNewMarker()->isVisible(), c.marked);
  }
}

TEST_F(HudNumbersTest, ContinuePanelDimsTheFieldAndSaysWhatItGives) {
  PlayScene* play = open(GameData::kModeStage);
  ASSERT_NE(play, nullptr);
  play->showEffectLayer(5, 0);
  auto* layer = dynamic_cast<engine::LayerColor*>(play->getContinueLayer());
  ASSERT_NE(layer, nullptr);
  EXPECT_GE(layer->getOpacity(), 100);
  const auto* gives = dynamic_cast<const engine::Label*>(
      app->findNode([](engine::Node* n) { return n->getName() == "continueGives"; }));
  ASSERT_NE(gives, nullptr);
  EXPECT_FALSE(gives->getString().empty());
  EXPECT_EQ(gives->getString().find('|'), std::string::npos);
}

TEST_F(HudNumbersTest, BackKeyOnAResultPanelDoesWhatTheMenuButtonDoes) {
  // Kind 1 is opened in survival mode, the other two in stage mode. Each round starts a new app,
  // because the back key has left the play scene by the end of the previous one.
  for (int kind : {3, 2, 1}) {
    SCOPED_TRACE(kind);
    PlayScene* play = open(kind == 1 ? GameData::kModeSurvival : GameData::kModeStage);
    ASSERT_NE(play, nullptr);
    app->advance(2.0f);
    play->showEffectLayer(kind, 0);
    app->backKey();
    // The title scene is checked after 1.5 seconds rather than at once, which leaves time for the
    // change of scene.
    app->advance(1.5f);
    EXPECT_EQ(app->sceneName(), "selvo::TitleScene");
  }
}

}  // namespace
