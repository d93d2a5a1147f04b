// The cost of one frame of stage play without drawing: the bot playing a mid-game stage
// with about 100 blocks and three balls (world steps, contacts and queues, sprite sync,
// timers and the game rules; the bot's own thinking is not counted), beside the bare Box2D
// step of a copy of the same world with the same iterations. The bare world has no game
// keeping its balls at speed or removing them at the dead line, so it is copied again
// from the live game every second of play, in the table's rows as in the closing lines;
// both rows time each frame alone, the same way (their CPU column also counts the untimed
// work between frames: the bot, the copies). After the table "table ratio N" divides its
// two rows; then "ratio N" is the best of a few rounds of the same, then the headless
// runner's speed as simulated seconds per second ("realtime N", and "realtime with the
// bot N" counting the bot).
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "apps/sim/Bot.h"
#include "apps/sim/HeadlessHost.h"
#include "battle/GameData.h"
#include "game/PlayScene.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRatioFrames = 600;
// The bare world is a fresh copy of the live one this often.
constexpr int kCopyEvery = 60;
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

using Clock = std::chrono::steady_clock;

// The console table, keeping each row's time a frame for the table's own ratio.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  TableReporter() : ConsoleReporter(OO_None) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.iterations > 0)
        m_seconds[run.run_name.function_name] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
    ConsoleReporter::ReportRuns(runs);
  }
  double seconds(const std::string& name) const {
    const auto it = m_seconds.find(name);
    return it == m_seconds.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, double> m_seconds;
};

// The game's frames and the bare steps of copies of its world, timed frame by frame.
class Measured {
 public:
  explicit Measured(PlayedStage& stage) : m_stage(stage) { copy(); }

  // One frame of the game; the bot's thinking (and a restart) is not counted.
  std::chrono::duration<double> playFrame() {
    if (!m_stage.playing()) m_stage.restart();
    m_stage.think();
    const auto start = Clock::now();
    m_stage.advance();
    return Clock::now() - start;
  }
  // One step of the bare world, copied again from a game a second further on when due.
  std::chrono::duration<double> bareStep() {
    if (++m_bareSteps % kCopyEvery == 0) {
      for (int i = 0; i < kCopyEvery; ++i) playFrame();
      copy();
    }
    return bareStepOfThisCopy();
  }
  // Both over kRatioFrames frames, a second of each in turn: seconds per frame.
  void ratioRound(double& play, double& bare) {
    std::chrono::duration<double> playSpent{0};
    std::chrono::duration<double> bareSpent{0};
    for (int i = 0; i < kRatioFrames / kCopyEvery; ++i) {
      for (int k = 0; k < kCopyEvery; ++k) playSpent += playFrame();
      copy();
      for (int k = 0; k < kCopyEvery; ++k) bareSpent += bareStepOfThisCopy();
    }
    play = playSpent.count() / kRatioFrames;
    bare = bareSpent.count() / kRatioFrames;
  }
  // With the bot's thinking and touches: what selvo-sim --bot runs.
  double botFrameSeconds() {
    std::chrono::duration<double> spent{0};
    for (int i = 0; i < kRatioFrames; ++i) {
      if (!m_stage.playing()) m_stage.restart();
      const auto start = Clock::now();
      m_stage.frame();
      spent += Clock::now() - start;
    }
    return spent.count() / kRatioFrames;
  }

 private:
  void copy() {
    m_bare = copyWorld(*m_stage.scene()->getWorld());
    m_bareSteps = 0;
  }
  std::chrono::duration<double> bareStepOfThisCopy() {
    const selvo::PhysicsSettings& settings = m_stage.scene()->getPhysicsSettings();
    const auto start = Clock::now();
    m_bare->Step(kFrame, settings.velocityIterations, settings.positionIterations);
    return Clock::now() - start;
  }

  PlayedStage& m_stage;
  std::unique_ptr<b2World> m_bare;
  int m_bareSteps = 0;
};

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
  Measured measured(stage);
  benchmark::RegisterBenchmark("BM_PlayFrame",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   state.SetIterationTime(measured.playFrame().count());
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BareWorldStep",
                               [&](benchmark::State& state) {
                                 for (auto _ : state)
                                   state.SetIterationTime(measured.bareStep().count());
                               })
      ->UseManualTime()
      ->Unit(benchmark::kMicrosecond);
  TableReporter table;
  benchmark::RunSpecifiedBenchmarks(&table);
  benchmark::Shutdown();
  if (table.seconds("BM_BareWorldStep") > 0)
    std::printf("table ratio %.3f\n",
                table.seconds("BM_PlayFrame") / table.seconds("BM_BareWorldStep"));

  double playBest = 1e9;
  double bareBest = 1e9;
  double botBest = 1e9;
  for (int round = 0; round < kRatioRounds; ++round) {
    double playRound = 0;
    double bareRound = 0;
    measured.ratioRound(playRound, bareRound);
    playBest = std::min(playBest, playRound);
    bareBest = std::min(bareBest, bareRound);
    botBest = std::min(botBest, measured.botFrameSeconds());
  }
  std::printf("play frame %.2f us, bare step %.2f us\n", playBest * 1e6, bareBest * 1e6);
  std::printf("ratio %.3f\n", playBest / bareBest);
  std::printf("realtime %.0f\n", kFrame / playBest);
  std::printf("realtime with the bot %.0f\n", kFrame / botBest);
  return 0;
}
