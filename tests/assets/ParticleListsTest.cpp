// The ball trails' particle lists as the build writes them, read back through the engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleConfig.h"
#include "engine/scene/ParticleSystem.h"

namespace {

const std::string kAssets = SELVO_ASSETS_DIR;

class ParticleListsTest : public ::testing::Test {
 protected:
  // ParticleSystem::create gets only a relative name in the last test, so the root has to be set
  // before it runs. configOf builds its full path itself.
  void SetUp() override { engine::FileUtils::getInstance()->setResourceRoot(kAssets); }
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::Director::destroyInstance();
    // Drops the resource root set in SetUp, so it does not reach the tests of other suites in the
    // same process.
    engine::FileUtils::destroyInstance();
  }

  static engine::ParticleConfig configOf(const std::string& file) {
    return engine::readParticleConfig(
        engine::FileUtils::getInstance()->getValueMapFromFile(kAssets + "/" + file));
  }
};

TEST_F(ParticleListsTest, BothTrailsEmitForEverAndFadeOut) {
  for (const char* file : {"par/normalball.plist", "par/fireball.plist"}) {
    const engine::ParticleConfig c = configOf(file);
    EXPECT_GT(c.maxParticles, 0) << file;
    EXPECT_GT(c.lifespan, 0) << file;
    EXPECT_EQ(c.duration, engine::ParticleConfig::kEndless) << file;
    EXPECT_EQ(c.emitterMode, engine::ParticleEmitterMode::GRAVITY) << file;
    EXPECT_GT(c.startColor.a, 0.5f) << file;
    // Particles must be fully transparent when they die, or they would vanish with a visible pop.
    // Zero is stored exactly in a float, so EXPECT_EQ is fine here.
    EXPECT_EQ(c.finishColor.a, 0) << file;
    EXPECT_LT(c.finishSize, c.startSize) << file;
    // The image has to come from a file of its own, which is why the last test checks that it can
    // be found.
    EXPECT_FALSE(c.hasEmbeddedTexture) << file;
  }
}

TEST_F(ParticleListsTest, FireBurnsFromYellowToRedAndAddsLight) {
  const engine::ParticleConfig fire = configOf("par/fireball.plist");
  EXPECT_EQ(fire.blend, engine::BlendFunc::ADDITIVE);
  // Red with much green looks yellow and red with little green looks red, so green has to fall
  // from above 0.7 to below 0.3 while red stays high.
  EXPECT_GT(fire.startColor.g, 0.7f);
  EXPECT_LT(fire.finishColor.g, 0.3f);
  EXPECT_GT(fire.finishColor.r, 0.7f);
  const engine::ParticleConfig normal = configOf("par/normalball.plist");
  EXPECT_GE(normal.startColor.b, normal.startColor.r) << "the normal trail is white-blue";
}

TEST_F(ParticleListsTest, TheTextureLoadsThroughTheSearchPaths) {
  for (const char* file : {"par/normalball.plist", "par/fireball.plist"}) {
    engine::ParticleSystem* system = engine::ParticleSystem::create(file);
    ASSERT_NE(system->getTexture(), nullptr) << file;
    EXPECT_EQ(system->getTexture()->getPixelsWide(), 32) << file;
  }
}

}  // namespace
