// The same stage, seed and input give the same world, bit for bit, in every build: the
// bot plays a stage with items and fixed blocks, and a hash of every body's position,
// angle and velocities (floats taken as their bits) is compared with a pinned value.
// A change of the rules or the tuning changes the hash on purpose; anything else that
// moves it (a reordered loop, a new float operation) is a change of behaviour.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "apps/sim/Bot.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"
#include "tests/support/TestApp.h"

namespace selvo {
namespace {

constexpr int kStage = 150;
constexpr int kFrames = 3000;
constexpr uint64_t kPinnedHash = 13777570243971706800ull;
constexpr int kCourseStage = 426;
constexpr uint32_t kCourseSeed = 6;
constexpr int kCourseFrames = 13920;
constexpr uint64_t kCoursePinnedHash = 16093786404577247025ull;

class WorldHash {
 public:
  void add(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    add(bits);
  }
  void add(uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      m_hash ^= (value >> (8 * i)) & 0xFF;
      m_hash *= 1099511628211ull;
    }
  }
  uint64_t value() const { return m_hash; }

 private:
  uint64_t m_hash = 14695981039346656037ull;  // FNV-1a offset basis
};

uint64_t hashWorld(const b2World& world) {
  WorldHash hash;
  for (const b2Body* body = world.GetBodyList(); body; body = body->GetNext()) {
    const b2Vec2 p = body->GetPosition();
    const b2Vec2 v = body->GetLinearVelocity();
    for (float f : {p.x, p.y, body->GetAngle(), v.x, v.y, body->GetAngularVelocity()}) hash.add(f);
  }
  return hash.value();
}

struct PlayedWorld {
  uint64_t hash = 0;
  int destroyed = 0;
  size_t blocksLeft = 0;
};

// The world after the bot has played frames of a stage with a seed; a hash of 0 when the
// scene is gone.
PlayedWorld playWorld(int stage, uint32_t seed, int frames) {
  PlayedWorld world;
  HeadlessOptions options;
  options.play = {GameData::kModeStage, stage - 1};
  options.seed = seed;
  TestApp app(options);
  if (!app.launch()) return world;
  Bot bot(app.host());
  for (int i = 0; i < frames; ++i) {
    bot.step();
    app.frames(1);
  }
  PlayScene* play = runningPlayScene();
  if (!play || !play->getWorld()) return world;
  world.destroyed = play->getGameData()->destroyedCount;
  world.blocksLeft = play->blockList().size();
  world.hash = hashWorld(*play->getWorld());
  return world;
}

TEST(DeterminismTest, ABotPlayedStageHashesToThePinnedWorld) {
  HeadlessOptions options;
  options.play = {GameData::kModeStage, kStage - 1};
  TestApp app(options);
  ASSERT_TRUE(app.launch());
  Bot bot(app.host());
  for (int i = 0; i < kFrames; ++i) {
    bot.step();
    app.frames(1);
  }
  PlayScene* play = runningPlayScene();
  ASSERT_NE(play, nullptr);
  ASSERT_NE(play->getWorld(), nullptr);
  EXPECT_GT(play->getWorld()->GetBodyCount(), 10);
  EXPECT_GT(play->getGameData()->destroyedCount, 20) << "the bot did not play";
  EXPECT_EQ(hashWorld(*play->getWorld()), kPinnedHash)
      << "world hash after " << kFrames << " frames of stage " << kStage;
}

// A stage whose last block sits in a slot between fixed blocks: the course rules (the
// loop detector, the anti-stall lean and its bank shots) steer the ball in these frames.
TEST(DeterminismTest, TheCourseRulesPlayTheSameTwiceAndHashToThePinnedWorld) {
  const PlayedWorld first = playWorld(kCourseStage, kCourseSeed, kCourseFrames);
  const PlayedWorld second = playWorld(kCourseStage, kCourseSeed, kCourseFrames);
  EXPECT_EQ(first.hash, second.hash) << "two runs with one seed";
  EXPECT_EQ(first.destroyed, second.destroyed);
  EXPECT_GT(first.destroyed, 20) << "the bot did not play";
  EXPECT_GE(first.blocksLeft, 1u) << "the stage must still be in play, its last block stalled";
  EXPECT_EQ(first.hash, kCoursePinnedHash)
      << "world hash after " << kCourseFrames << " frames of stage " << kCourseStage;
}

}  // namespace
}  // namespace selvo
