/*
 * Writes particle lists into a temporary resource folder, loads them as ParticleSystem nodes,
 * steps them in fixed frames of a sixtieth of a second and checks what lives and what is drawn.
 * Each test starts from one steady emitter description and changes a few entries, so the expected
 * counts and positions can be worked out by hand. Particle positions are read back by visiting the
 * system with a Renderer whose output goes to a DrawRecorder. Shared engine objects are torn down
 * after each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/DrawRecorder.h"
#include "tests/engine/RenderProbe.h"
#include "tests/support/TemporaryDirectory.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::ParticleSystem;
using engine::Vec2;

namespace {

// The single time step used throughout. Counts and positions in the tests follow from whole
// numbers of these frames.
constexpr float kFrame = 1.0f / 60;

using Entries = std::map<std::string, std::string>;

// A particle list as a particle editor writes it: numbers as <real>, the rest as text.
std::string plist(const Entries& entries) {
  // Entries come from a map, so keys are written in sorted order. Values go out without XML
  // escaping and must not contain characters such as < or &.
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n";
  for (const auto& [key, value] : entries) {
    char* end = nullptr;
    // A value is a number only if strtod consumes all of it: "771" becomes a real, "spark.png" a
    // string. strtod also accepts "nan", so that value is written as a real, which the test of
    // broken lists uses.
    std::strtod(value.c_str(), &end);
    const bool numeric = !value.empty() && *end == '\0';
    out << "  <key>" << key << "</key>";
    out << (numeric ? "<real>" : "<string>") << value << (numeric ? "</real>\n" : "</string>\n");
  }
  out << "</dict>\n</plist>\n";
  return out.str();
}

// 100 particles living 2 s: 50 a second, motionless, 10 points wide.
Entries steadyEmitter() {
  // The rate is maxParticles divided by particleLifespan, 100 / 2 = 50 a second. A test that
  // changes either entry changes the rate too. With a duration of -1, emission goes on until it is
  // stopped.
  return {{"maxParticles", "100"},     {"duration", "-1"},           {"particleLifespan", "2"},
          {"startParticleSize", "10"}, {"finishParticleSize", "-1"}, {"speed", "0"},
          {"emitterType", "0"},        {"startColorAlpha", "1"},     {"finishColorAlpha", "1"}};
}

// Owns the folder for the lists and offers the steps most tests share: make() to load a system,
// run() to advance it and drawnCentres() to read positions back.
class ParticleSystemTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::FileUtils::getInstance()->setResourceRoot(dir.path()); }
  // The pool is emptied first, so the systems release their textures before the texture cache is
  // destroyed. FileUtils is destroyed last.
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  // Calls with the default name overwrite the same file. Tests that make several systems with
  // different entries rely on create() reading the list anew each time.
  ParticleSystem* make(const Entries& entries, const std::string& name = "par/test.plist") {
    dir.write(name, plist(entries));
    return ParticleSystem::create(name);
  }

  static void run(ParticleSystem* system, float seconds) {
    // Rounds to the nearest whole frame, so that float error in the division can't lose one: 0.2 s
    // gives 12 frames and 0.5 s gives 30.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) system->update(kFrame);
  }

  // Centres of the drawn particles in design points, the node drawn under `parent`.
  static std::vector<Vec2> drawnCentres(ParticleSystem* system,
                                        const AffineTransform& parent = AffineTransform()) {
    DrawRecorder recorder;
    engine::Renderer renderer(&recorder);
    renderer.beginFrame(kClear);
    system->visit(renderer, parent, 0);
    std::vector<Vec2> centres;
    // A batch can hold many particles, four vertices each. Averaging the four corners gives the
    // centre whatever the particle's size or rotation.
    for (const DrawRecorder::Batch& b : recorder.batches)
      for (size_t i = 0; i + 3 < b.vertices.size(); i += 4) {
        Vec2 sum;
        for (size_t k = 0; k < 4; ++k) sum += b.vertices[i + k].position;
        // Recorded y runs downwards in a frame 800 high, so it is flipped back to upward design
        // coordinates.
        centres.emplace_back(sum.x / 4, 800 - sum.y / 4);
      }
    return centres;
  }

  TemporaryDirectory dir;
};

TEST_F(ParticleSystemTest, EmitsMaxParticlesOverLifespanEachSecond) {
  ParticleSystem* system = make(steadyEmitter());
  EXPECT_EQ(system->getTotalParticles(), 100);
  EXPECT_FLOAT_EQ(system->getEmissionRate(), 50);
  EXPECT_TRUE(system->isActive());
  run(system, 1);
  // After 60 frames at 50 a second about 50 particles live, and 75 after 90 frames. None has
  // reached its two seconds yet, so nothing is subtracted. The margin of one covers fractions of a
  // particle carried from frame to frame.
  EXPECT_NEAR(system->getParticleCount(), 50, 1);
  run(system, 0.5f);
  EXPECT_NEAR(system->getParticleCount(), 75, 1);
  // From two seconds on as many die as are born, and never more than the maximum.
  for (int i = 0; i < 120; ++i) {
    system->update(kFrame);
    EXPECT_LE(system->getParticleCount(), 100);
  }
  EXPECT_GE(system->getParticleCount(), 98);
}

TEST_F(ParticleSystemTest, StopsEmittingAfterItsDurationAndCanRemoveItself) {
  Entries e = steadyEmitter();
  // Half a second of emission at 100 / 1 = 100 a second gives about 50 particles.
  e["duration"] = "0.5";
  e["particleLifespan"] = "1";
  ParticleSystem* system = make(e);
  engine::Node* parent = engine::Node::create();
  parent->addChild(system);
  system->setAutoRemoveOnFinish(true);
  run(system, 0.6f);
  EXPECT_FALSE(system->isActive());
  const int emitted = system->getParticleCount();
  EXPECT_NEAR(emitted, 50, 2);
  // At 0.8 s emission is over but the particles are still alive, so the system must stay attached.
  // Removal waits for the last particle, not for the end of the duration.
  run(system, 0.2f);
  EXPECT_LE(system->getParticleCount(), emitted);
  EXPECT_EQ(system->getParent(), parent);
  // By 1.8 s the last particle, born at about 0.5 s with one second to live, is gone and the
  // system has left its parent.
  run(system, 1);
  EXPECT_EQ(system->getParticleCount(), 0);
  EXPECT_EQ(system->getParent(), nullptr);
}

TEST_F(ParticleSystemTest, StopAndResetControlEmission) {
  ParticleSystem* system = make(steadyEmitter());
  run(system, 0.5f);
  // Stopping ends births but leaves living particles alone. Only one second has passed by the next
  // check and each lives for two, so the count must not change. Resetting, in contrast, drops all
  // particles and starts emission again.
  system->stopSystem();
  const int living = system->getParticleCount();
  run(system, 0.5f);
  EXPECT_FALSE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), living);
  system->resetSystem();
  EXPECT_TRUE(system->isActive());
  EXPECT_EQ(system->getParticleCount(), 0);
  run(system, 0.5f);
  EXPECT_NEAR(system->getParticleCount(), 25, 1);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindWhenTheEmitterMovesRelativeOnesFollow) {
  for (auto type : {ParticleSystem::PositionType::FREE, ParticleSystem::PositionType::RELATIVE}) {
    ParticleSystem* system = make(steadyEmitter());
    system->setPositionType(type);
    system->setPosition(100, 200);
    run(system, 0.2f);
    // About 10 particles exist after 12 frames. As their speed is 0, each sits exactly where the
    // emitter was at its birth.
    const size_t before = drawnCentres(system).size();
    ASSERT_GT(before, 5u);
    // The emitter moves with no update before the next draw, so the count stays equal and any
    // change in position comes from the position type alone.
    system->setPosition(300, 500);
    // The parent's own offset applies to both kinds.
    const std::vector<Vec2> centres = drawnCentres(system, AffineTransform::translation(10, 20));
    ASSERT_EQ(centres.size(), before);
    // Free particles keep the birth position, 100 + 10 and 200 + 20. Relative ones take the
    // emitter's new position, 300 + 10 and 500 + 20.
    const Vec2 expected =
        type == ParticleSystem::PositionType::FREE ? Vec2(110, 220) : Vec2(310, 520);
    for (const Vec2& c : centres) {
      EXPECT_NEAR(c.x, expected.x, 0.01);
      EXPECT_NEAR(c.y, expected.y, 0.01);
    }
  }
}

TEST_F(ParticleSystemTest, ParticlesMoveAlongTheirAngleAndGravity) {
  Entries e = steadyEmitter();
  // An angle of 90 degrees points up. At 100 points a second for 0.5 s, the oldest particle can
  // have risen at most 50 points, and x stays at the emitter.
  e["angle"] = "90";
  e["speed"] = "100";
  ParticleSystem* up = make(e, "par/up.plist");
  run(up, 0.5f);
  for (const Vec2& c : drawnCentres(up)) {
    EXPECT_NEAR(c.x, 0, 0.01);
    EXPECT_GT(c.y, 0);
    EXPECT_LE(c.y, 50.01);
  }
  // With no speed of their own, the particles get their movement from gravity alone, here along
  // negative x.
  e["speed"] = "0";
  e["gravityx"] = "-200";
  ParticleSystem* falling = make(e, "par/left.plist");
  run(falling, 0.5f);
  for (const Vec2& c : drawnCentres(falling)) {
    EXPECT_LT(c.x, 0);
    EXPECT_NEAR(c.y, 0, 0.01);
  }
}

TEST_F(ParticleSystemTest, RadiusModeCirclesTheEmitter) {
  Entries e = steadyEmitter();
  e["emitterType"] = "1";
  // With both radii at 50 the distance stays constant while the particles turn, and an angle
  // variance of 180 spreads them around the whole circle. Each centre must therefore lie 50 points
  // from the emitter.
  e["maxRadius"] = "50";
  e["minRadius"] = "50";
  e["rotatePerSecond"] = "180";
  e["angleVariance"] = "180";
  ParticleSystem* system = make(e);
  EXPECT_EQ(system->getEmitterMode(), ParticleSystem::EmitterMode::RADIUS);
  system->setPosition(240, 400);
  run(system, 0.5f);
  const std::vector<Vec2> centres = drawnCentres(system);
  ASSERT_FALSE(centres.empty());
  for (const Vec2& c : centres) EXPECT_NEAR(c.distance(Vec2(240, 400)), 50, 0.05);
}

TEST_F(ParticleSystemTest, SizeAndColourChangeOverALife) {
  Entries e = steadyEmitter();
  // One particle with a life of one second means a rate of one a second, so there is a single quad
  // to measure.
  e["particleLifespan"] = "1";
  e["maxParticles"] = "1";
  e["startParticleSize"] = "10";
  e["finishParticleSize"] = "30";
  e["startColorRed"] = "1";
  e["finishColorRed"] = "0";
  ParticleSystem* system = make(e);
  // One particle a second, born after the first second: at 1.5 s it is half a life old.
  run(system, 1.5f);
  DrawRecorder recorder;
  engine::Renderer renderer(&recorder);
  renderer.beginFrame(kClear);
  system->visit(renderer, AffineTransform(), 0);
  ASSERT_EQ(recorder.batches.size(), 1u);
  const auto& v = recorder.batches[0].vertices;
  ASSERT_EQ(v.size(), 4u);
  const float width = v[2].position.x - v[0].position.x;
  // Halfway between 10 and 30 is 20, and red halfway from 1 to 0 is about 128 of 255. The margins
  // allow for the birth falling a frame early or late.
  EXPECT_NEAR(width, 20, 1);
  EXPECT_NEAR(v[0].color.r, 128, 8);
  // Two triangles that share the edge between corners 1 and 2. Vertex 0 is the first corner and
  // vertex 3 the opposite one.
  EXPECT_EQ(recorder.batches[0].indices, (std::vector<int>{0, 1, 2, 2, 1, 3}));
}

TEST_F(ParticleSystemTest, BlendFunctionsMapToAlphaOrAdditive) {
  struct Case {
    const char* source;
    const char* destination;
    BlendFunc blend;
  };
  // The destination factor decides in these pairs: 771 gives alpha blending and 1 gives additive,
  // whether the source is 1 or 770.
  for (const Case& c :
       {Case{"1", "771", BlendFunc::ALPHA}, Case{"770", "771", BlendFunc::ALPHA},
        Case{"770", "1", BlendFunc::ADDITIVE}, Case{"1", "1", BlendFunc::ADDITIVE}}) {
    Entries e = steadyEmitter();
    e["blendFuncSource"] = c.source;
    e["blendFuncDestination"] = c.destination;
    ParticleSystem* system = make(e);
    EXPECT_EQ(system->getBlendFunc(), c.blend) << c.source << "/" << c.destination;
    // Six frames at 50 a second produce about five particles, enough for a batch to be drawn. They
    // must all share one batch carrying the system's blend mode.
    run(system, 0.1f);
    DrawRecorder recorder;
    engine::Renderer renderer(&recorder);
    renderer.beginFrame(kClear);
    system->visit(renderer, AffineTransform(), 0);
    ASSERT_EQ(recorder.batches.size(), 1u);
    EXPECT_EQ(recorder.batches[0].blend, c.blend);
  }
}

TEST_F(ParticleSystemTest, LoadsItsTextureBesideTheList) {
  // The image is saved before make() writes the list, so the folder has to be created here.
  std::filesystem::create_directories(dir.path() + "par");
  ASSERT_TRUE(engine::savePng(dir.path() + "par/spark.png", solidPixels(4, 4, kWhite), 4, 4));
  Entries e = steadyEmitter();
  // The name is given without a folder and is looked up next to the list, in par/.
  e["textureFileName"] = "spark.png";
  ParticleSystem* system = make(e);
  ASSERT_NE(system->getTexture(), nullptr);
  EXPECT_EQ(system->getTexture()->getPixelsWide(), 4);

  e["textureFileName"] = "missing.png";
  // With the named image missing, the texture stays null even though the list also carries
  // embedded image data. Callers of getTexture() have to allow for null.
  e["textureImageData"] = "H4sIAAAAAAAAA2NgYGAAAAAHAAAA";
  EXPECT_EQ(make(e)->getTexture(), nullptr);
}

TEST_F(ParticleSystemTest, OneSeedGivesOneSequence) {
  Entries e = steadyEmitter();
  e["speed"] = "80";
  e["speedVariance"] = "40";
  e["angleVariance"] = "180";
  auto centresFor = [&](uint32_t seed) {
    ParticleSystem* system = make(e);
    // The seed is set before the first update, so that it governs the first particle's random
    // values as well.
    system->setSeed(seed);
    run(system, 0.5f);
    return drawnCentres(system);
  };
  const std::vector<Vec2> first = centresFor(7);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(centresFor(7), first);
  // A different seed must change the result. Without this check the test would also pass if the
  // variances had no effect.
  EXPECT_NE(centresFor(8), first);
}

// Motion is applied when the particles are drawn: a system drawn only now and then must
// draw exactly what one drawn every frame does, also past the longest run of undrawn
// frames it keeps, with the emitter moving and every kind of change in play.
TEST_F(ParticleSystemTest, UndrawnFramesDrawTheSameAsDrawnOnes) {
  Entries e = steadyEmitter();
  e["maxParticles"] = "300";
  e["particleLifespan"] = "20";
  // Lifespans spread from 1 to 39 seconds, so some particles die during undrawn frames while
  // others live through the whole run.
  e["particleLifespanVariance"] = "19";
  e["speed"] = "60";
  e["speedVariance"] = "30";
  e["angleVariance"] = "180";
  e["gravityy"] = "-40";
  e["radialAcceleration"] = "-20";
  e["tangentialAcceleration"] = "15";
  e["finishParticleSize"] = "2";
  e["rotationEnd"] = "270";
  e["finishColorAlpha"] = "0";
  // Visiting is what applies the pending motion, so calling this has an effect even when the
  // result is thrown away, as in the loop below.
  auto vertices = [](ParticleSystem* system) {
    DrawRecorder recorder;
    engine::Renderer renderer(&recorder);
    renderer.beginFrame(kClear);
    system->visit(renderer, AffineTransform(), 0);
    std::vector<std::pair<Vec2, uint8_t>> out;
    for (const DrawRecorder::Batch& b : recorder.batches)
      for (const engine::Vertex& v : b.vertices) out.emplace_back(v.position, v.color.a);
    return out;
  };
  struct Case {
    const char* name;
    int frames;
    int drawEvery;
  };
  for (const Case& c : {Case{"drawn at the end only", 300, 0}, Case{"now and then", 300, 37},
                        Case{"past the kept steps", 1300, 0}}) {
    // Neither system is given a seed, so the comparison relies on both starting with the same
    // random sequence.
    ParticleSystem* everyFrame = make(e);
    ParticleSystem* sometimes = make(e);
    for (int i = 0; i < c.frames; ++i) {
      // The emitter swings 100 points to either side and climbs in steps of 3, jumping back every
      // 50 frames. Particles born in different frames therefore start at different places, and a
      // wrong birth position would show.
      const Vec2 at(240 + 100 * std::sin(i * 0.05f), 400 + 3 * static_cast<float>(i % 50));
      for (ParticleSystem* system : {everyFrame, sometimes}) {
        system->setPosition(at);
        system->update(kFrame);
      }
      vertices(everyFrame);
      // A drawEvery of 0 means no draw before the end, and testing it first also avoids a modulo
      // by zero. With 37, draws fall on frames 0, 37 and so on up to 296.
      if (c.drawEvery > 0 && i % c.drawEvery == 0) vertices(sometimes);
    }
    const auto expected = vertices(everyFrame);
    // More than 100 vertices means over 25 particles, so the equality below can't hold merely
    // because both lists are empty.
    ASSERT_GT(expected.size(), 100u) << c.name;
    EXPECT_EQ(vertices(sometimes), expected) << c.name;
  }
}

TEST_F(ParticleSystemTest, MissingOrBrokenListsGiveAnEmptySystem) {
  // The four cases are a list that doesn't exist, one cut off in the middle of a number, one
  // without a lifespan and one with a negative count and a lifespan that is not a number. create()
  // must return a system for each.
  dir.write("par/broken.plist", "<plist><dict><key>maxParticles</key><real>x");
  dir.write("par/nolife.plist", plist({{"maxParticles", "50"}}));
  dir.write("par/hostile.plist", plist({{"maxParticles", "-5"}, {"particleLifespan", "nan"}}));
  for (const char* name :
       {"par/none.plist", "par/broken.plist", "par/nolife.plist", "par/hostile.plist"}) {
    ParticleSystem* system = ParticleSystem::create(name);
    ASSERT_NE(system, nullptr) << name;
    run(system, 1);
    EXPECT_EQ(system->getParticleCount(), 0) << name;
    EXPECT_TRUE(drawnCentres(system).empty()) << name;
    // Nothing is checked after these two calls. They only have to return normally on a system
    // without particles.
    system->resetSystem();
    system->stopSystem();
  }
}

}  // namespace
