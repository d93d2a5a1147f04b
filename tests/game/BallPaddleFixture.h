// A play scene of a chosen mode in a running engine scene, with the built images and
// particle files, its physics frozen so that only timers and direct calls move things,
// and the game state set to play.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "battle/GameData.h"
#include "engine/platform/FileUtils.h"
#include "game/PhysicsFixtures.h"
#include "game/PlayRecords.h"
#include "game/PlayScene.h"
#include "tests/support/RunningSceneFixture.h"

namespace ballpaddle {

// A derived fixture must assign play, normally from startScene(), before any ball or paddle helper
// runs, since those helpers use it without a null check.
class BallPaddleFixture : public RunningSceneFixture {
 protected:
  void SetUp() override {
    engine::FileUtils* files = engine::FileUtils::getInstance();
    // The resource root and search paths belong to a singleton, and the mode and stage are static.
    // They are saved here and restored in TearDown so that one test's values don't reach the next.
    savedRoot = files->getResourceRoot();
    savedPaths = files->getSearchPaths();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Parameterised suite and test names contain slashes, so this can be a nested path;
    // create_directories makes the missing parents.
    resourceDir = std::filesystem::path(::testing::TempDir()) /
                  (std::string("ballpaddle_") + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(resourceDir);
    std::filesystem::create_directories(resourceDir);
    files->setResourceRoot(resourceDir.string());
    const std::string assets = SELVO_ASSETS_DIR;
    files->setSearchPaths({assets + "/gfx/game/small/", assets + "/"});
    savedMode = selvo::PlayScene::m_gamemode;
    savedStage = selvo::PlayScene::m_stageIdx;
    RunningSceneFixture::SetUp();
  }

  void TearDown() override {
    // The base fixture goes first, while the resource root and search paths still point where they
    // did during the test.
    RunningSceneFixture::TearDown();
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(savedRoot);
    files->setSearchPaths(savedPaths);
    std::filesystem::remove_all(resourceDir);
    selvo::PlayScene::m_gamemode = savedMode;
    selvo::PlayScene::m_stageIdx = savedStage;
  }

  selvo::PlayScene* startScene(int mode = selvo::GameData::kModeStage, int stage = 0) {
    selvo::PlayScene::m_gamemode = mode;
    selvo::PlayScene::m_stageIdx = stage;
    selvo::PlayScene* created = selvo::PlayScene::create();
    EXPECT_NE(created, nullptr);
    // EXPECT_NE records the failure but carries on, and an ASSERT can't be used in a function that
    // returns a value. Callers check the result themselves.
    if (!created) return nullptr;
    scene->addChild(created);
    created->setStepFreeze(true);
    created->getGameData()->gameState = selvo::GAME_ST_PLAY;
    return created;
  }

  // The index follows the order of ballList(). An index past the end, or any index on an empty
  // list, gives null.
  selvo::BALLDATA* ballData(size_t index) const {
    auto it = play->ballList().begin();
    for (size_t i = 0; i < index && it != play->ballList().end(); ++i) ++it;
    return it == play->ballList().end() ? nullptr
                                        : selvo::PlayScene::recordOf<selvo::BALLDATA>(*it);
  }
  b2Body* ball(size_t index = 0) const {
    auto it = play->ballList().begin();
    for (size_t i = 0; i < index && it != play->ballList().end(); ++i) ++it;
    return it == play->ballList().end() ? nullptr : *it;
  }
  selvo::PADDLEDATA* paddleData() const {
    return selvo::PlayScene::recordOf<selvo::PADDLEDATA>(play->getPaddleBody());
  }
  engine::Node* paddleSprite() const { return selvo::PlayScene::spriteOf(play->getPaddleBody()); }
  // Body positions in points.
  static b2Vec2 pointsOf(const b2Body* body) {
    return selvo::kPointsPerMetre * body->GetPosition();
  }
  float paddleX() const { return pointsOf(play->getPaddleBody()).x; }
  // Whole engine frames of 1/60 s.
  static void runSeconds(float seconds) { frames(static_cast<int>(seconds * 60 + 0.5f)); }

  selvo::PlayScene* play = nullptr;
  std::filesystem::path resourceDir;
  std::string savedRoot;
  std::vector<std::string> savedPaths;
  int savedMode = 0;
  int savedStage = 0;
};

}  // namespace ballpaddle
