// The play-quality run's watch counts each fault of play from what the world shows: a
// stage opened by the real application, its ball put by hand into each faulty state and
// watched frame by frame without stepping the world (so wall slides, which it reads from
// contacts, are left to the quality runs themselves).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/QualityWatch.h"
#include "battle/GameData.h"
#include "game/PlayRecords.h"
#include "game/PlayScene.h"
#include "game/PlayTuning.h"
#include "tests/support/TestApp.h"

namespace selvo {
namespace {

constexpr double kFrame = 1.0 / 60;

// Opens stage mode in a real app and puts game and ball by hand into the playing state, so no test
// has to launch the ball. The app is built anew for each test; play and ball are plain pointers
// into its running game and are not freed here.
class QualityWatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HeadlessOptions options;
    options.play = {GameData::kModeStage, 0};
    app = std::make_unique<TestApp>(options);
    ASSERT_TRUE(app->launch());
    play = runningPlayScene();
    ASSERT_NE(play, nullptr);
    ASSERT_FALSE(play->ballList().empty());
    play->getGameData()->gameState = GAME_ST_PLAY;
    ball = play->ballList().front();
    PlayScene::recordOf<BALLDATA>(ball)->state = kBallMoving;
  }
  // Puts the ball at (x, y) points with velocity v, for frames frames from `from` on.
  void watchBall(QualityWatch& watch, double from, int frames, float x, float y, b2Vec2 v) {
    // Box2D works in metres, so the position in points is scaled first. Nothing moves the ball
    // afterwards: it stays at this spot for all the frames, and the velocity is only there to be
    // read.
    ball->SetTransform(kMetresPerPoint * b2Vec2(x, y), 0);
    ball->SetLinearVelocity(v);
    for (int i = 0; i < frames; ++i) watch.observe(*play, from + i * kFrame);
  }

  std::unique_ptr<TestApp> app;
  PlayScene* play = nullptr;
  b2Body* ball = nullptr;
};

// Each case gets a fresh watch, so no count carries over, though all of them move the same ball.
TEST_F(QualityWatchTest, EachFaultOfPlayIsCountedOnce) {
  struct Case {
    const char* name;
    std::function<void(QualityWatch&)> play;
    std::function<int(const PlayFigures&)> count;
    int expected;
  };
  // A speed of about 13.4, which lies between the floor and the cap: the slow case has 5 (3, 4)
  // and the fast one 50 (30, 40).
  const b2Vec2 ordinary(6, 12);
  // At 60 frames a second, 720 frames are 12 s and count as a loop over ten seconds, while 540 are
  // 9 s and don't. Frames under the floor are counted one by one, three for three, but five frames
  // outside the field make a single escape.
  const std::vector<Case> cases = {
      {"twelve seconds in mid-field without a useful hit",
       [&](QualityWatch& w) { watchBall(w, 0, 720, 240, 300, ordinary); },
       [](const PlayFigures& f) { return f.loopsOver10; }, 1},
      {"nine seconds in mid-field",
       [&](QualityWatch& w) { watchBall(w, 0, 540, 240, 300, ordinary); },
       [](const PlayFigures& f) { return f.loopsOver10; }, 0},
      {"twelve seconds broken by a turn up at the paddle",
       [&](QualityWatch& w) {
         watchBall(w, 0, 360, 240, 300, b2Vec2(1, -12));
         // One frame low in the field, with the velocity turned from down to up, splits the 12 s
         // into two stretches of about 6 s, neither of them over ten. The start times follow on
         // from each other, so the watch sees no gap.
         watchBall(w, 6, 1, 240, 142, b2Vec2(1, 12));
         watchBall(w, 6 + kFrame, 359, 240, 300, ordinary);
       },
       [](const PlayFigures& f) { return f.loopsOver10; }, 0},
      {"three frames under the speed floor",
       [&](QualityWatch& w) { watchBall(w, 0, 3, 240, 300, b2Vec2(3, 4)); },
       [](const PlayFigures& f) { return f.underFloor; }, 3},
      {"a frame over the cap",
       [&](QualityWatch& w) { watchBall(w, 0, 1, 240, 300, b2Vec2(30, 40)); },
       [](const PlayFigures& f) { return f.overCap; }, 1},
      {"outside the field on the right",
       [&](QualityWatch& w) { watchBall(w, 0, 5, 490, 300, ordinary); },
       [](const PlayFigures& f) { return f.escapes; }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QualityWatch watch;
    c.play(watch);
    EXPECT_EQ(c.count(watch.finish(12)), c.expected);
  }
}

TEST_F(QualityWatchTest, ABallInsideABlockCountsOnlyPastTwoFrames) {
  ASSERT_FALSE(play->blockList().empty());
  const b2Vec2 centre = kPointsPerMetre * play->blockList().front()->GetPosition();
  for (int frames : {2, 3, 30}) {
    SCOPED_TRACE(frames);
    QualityWatch watch;
    watchBall(watch, 0, frames, centre.x, centre.y, b2Vec2(6, 12));
    // A frame back in mid-field ends the stay inside the block.
    watchBall(watch, frames * kFrame, 1, 240, 300, b2Vec2(6, 12));
    // Two frames are still allowed and three are not; thirty in a row are one overlap, not one for
    // each frame.
    EXPECT_EQ(watch.finish(1).overlaps, frames > QualityWatch::kOverlapSteps ? 1 : 0);
  }
}

TEST_F(QualityWatchTest, TheLastBlockIsTimedFromTheBreakThatLeftIt) {
  QualityWatch watch;
  BodyList& blocks = play->blockList();
  // With two blocks or more, the loop below breaks at least one, so there is a break that leaves
  // the last block.
  ASSERT_GE(blocks.size(), 2u);
  watch.observe(*play, 0);
  while (blocks.size() > 1) play->removeBlockBody(blocks.front(), false);
  watch.observe(*play, 4);
  play->removeBlockBody(blocks.front(), false);
  play->getGameData()->win = true;
  watch.observe(*play, 6.5);
  const PlayFigures figures = watch.finish(7);
  EXPECT_TRUE(figures.cleared);
  // One block was left at 4 s and it was gone at 6.5 s, which gives 2.5; the end of the run at 7 s
  // doesn't enter into it.
  EXPECT_DOUBLE_EQ(figures.lastBlock, 2.5);
}

}  // namespace
}  // namespace selvo
