// The cost of one frame of stage play without drawing: the bot playing a mid-game stage
// with about 100 blocks and three balls (world steps, contacts and queues, sprite sync,
// timers and the game rules; the bot's own thinking is not counted), beside the bare Box2D
// step of a copy of the same world with the same iterations. Prints "ratio N", then the
// headless runner's speed as simulated seconds per second ("realtime N", and
// "realtime with the bot N" counting the bot).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRatioFrames = 600;
constexpr int kRatioRounds = 5;
// A stage of the second hundred: about a hundred blocks, grey and fixed ones among them.
constexpr int kStage = 150;
// Below this many blocks the measured game is replaced by a fresh one.
constexpr size_t kMinBlocks = 70;

// A world with the same bodies, shapes, filters and velocities, and no game around it.
std::unique_ptr<b2World> copyWorld(const b2World& source) {
  auto copy = std::make_unique<b2World>(source.GetGravity());
  copy->SetAllowSleeping(false);
  copy->SetContinuousPhysics(true);
  for (const b2Body* body = source.GetBodyList(); body; body = body->GetNext()) {
    b2BodyDef def;
    def.type = body->GetType();
    def.position = body->GetPosition();
    def.angle = body->GetAngle();
    def.linearVelocity = body->GetLinearVelocity();
    def.bullet = body->IsBullet();
    b2Body* twin = copy->CreateBody(&def);
    for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
      b2FixtureDef fixture;
      fixture.shape = f->GetShape();
      fixture.density = f->GetDensity();
      fixture.friction = f->GetFriction();
      fixture.restitution = f->GetRestitution();
      fixture.isSensor = f->IsSensor();
      fixture.filter = f->GetFilterData();
      twin->CreateFixture(&fixture);
    }
  }
  return copy;
}

class PlayedStage {
 public:
  PlayedStage() { restart(); }

  // A fresh game of the stage, played until three balls are in play.
  void restart() {
    m_bot.reset();
    m_host.reset();
    selvo::HeadlessOptions options;
    options.play = {selvo::GameData::kModeStage, kStage - 1};
    m_host = std::make_unique<selvo::HeadlessHost>(options);
    m_host->launch();
    m_bot = std::make_unique<selvo::Bot>(*m_host);
    // Past the start banner and the launch, then three balls in play.
    for (int i = 0; i < 400; ++i) frame();
    if (selvo::PlayScene* play = selvo::runningPlayScene()) play->addBall2();
    for (int i = 0; i < 30; ++i) frame();
  }

  void frame() {
    m_bot->step();
    m_host->frames(1);
  }
  // The bot's thinking and its finger, which are not the game's work.
  void think() { m_bot->step(); }
  void advance() { m_host->frames(1); }

  // Still the game being measured: in play, with its three balls and most of its blocks.
  bool playing() const {
    selvo::PlayScene* play = scene();
    return play && play->getGameData()->gameState == selvo::GAME_ST_PLAY &&
           play->ballList().size() == 3 && play->blockList().size() >= kMinBlocks;
  }

  selvo::PlayScene* scene() const { return selvo::runningPlayScene(); }

 private:
  std::unique_ptr<selvo::HeadlessHost> m_host;
  std::unique_ptr<selvo::Bot> m_bot;
};

// Seconds per frame over kRatioFrames frames, the restarts of the game not counted.
double secondsPerPlayFrame(PlayedStage& stage) {
  std::chrono::duration<double> spent{0};
  for (int i = 0; i < kRatioFrames; ++i) {
    if (!stage.playing()) stage.restart();
    stage.think();
    const auto start = std::chrono::steady_clock::now();
    stage.advance();
    spent += std::chrono::steady_clock::now() - start;
  }
  return spent.count() / kRatioFrames;
}

// The same with the bot's thinking and touches: what selvo-sim --bot runs.
double secondsPerBotFrame(PlayedStage& stage) {
  std::chrono::duration<double> spent{0};
  for (int i = 0; i < kRatioFrames; ++i) {
    if (!stage.playing()) stage.restart();
    const auto start = std::chrono::steady_clock::now();
    stage.frame();
    spent += std::chrono::steady_clock::now() - start;
  }
  return spent.count() / kRatioFrames;
}

template <typename Frame>
double secondsPerFrame(const Frame& frame) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRatioFrames; ++i) frame();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRatioFrames;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  PlayedStage stage;
  selvo::PlayScene* play = stage.scene();
  if (!play) {
    std::fprintf(stderr, "play_frame: no play scene\n");
    return 1;
  }
  std::printf("stage %d: %zu blocks, %zu fixed, %zu balls\n", kStage, play->blockList().size(),
              play->fixedBlockList().size(), play->ballList().size());
  // A fresh copy for each measurement round: the bare world has no game removing balls
  // at the dead line, so left alone for long it drifts into states the game never has.
  std::unique_ptr<b2World> bare = copyWorld(*play->getWorld());
  const selvo::PhysicsSettings& settings = play->getPhysicsSettings();
  auto bareStep = [&] {
    bare->Step(kFrame, settings.velocityIterations, settings.positionIterations);
  };
  benchmark::RegisterBenchmark("BM_PlayFrame", [&](benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      if (!stage.playing()) stage.restart();
      stage.think();
      state.ResumeTiming();
      stage.advance();
    }
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BareWorldStep", [&](benchmark::State& state) {
    for (auto _ : state) bareStep();
  })->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  double playBest = 1e9;
  double bareBest = 1e9;
  double botBest = 1e9;
  for (int round = 0; round < kRatioRounds; ++round) {
    playBest = std::min(playBest, secondsPerPlayFrame(stage));
    botBest = std::min(botBest, secondsPerBotFrame(stage));
    bare = copyWorld(*stage.scene()->getWorld());
    bareBest = std::min(bareBest, secondsPerFrame(bareStep));
  }
  std::printf("play frame %.2f us, bare step %.2f us\n", playBest * 1e6, bareBest * 1e6);
  std::printf("ratio %.3f\n", playBest / bareBest);
  std::printf("realtime %.0f\n", kFrame / playBest);
  std::printf("realtime with the bot %.0f\n", kFrame / botBest);
  return 0;
}
