// One engine frame (timers, actions, drawing 300 sprites headless) against a bare SDL
// loop that draws the same sprites on the same kind of renderer. The closing "ratio"
// line is engine time over bare time, which holds on a noisy machine.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"
#include "engine/action/Repeat.h"
#include "engine/action/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;
// The first 50 sprites spin, the next 50 slide and the other 200 stand still. The 20 timers sit on
// the first sprites, so those spin as well.
constexpr int kSprites = 300;
constexpr int kRotating = 50;
constexpr int kMoving = 50;
constexpr int kTimers = 20;
// Texture indices run from 0 to 5, which keeps the colour sums in texturePixels() within a byte:
// red ends at 40 * 5 + 30 = 230, while an index of 6 would give 270 and wrap.
constexpr int kTextures = 6;
constexpr int kTextureSize = 32;
constexpr float kFrame = 1.0f / 60;
constexpr float kSpinSeconds = 2;
constexpr float kMoveSeconds = 1;
constexpr float kMoveDistance = 24;
constexpr int kRatioRounds = 7;
constexpr int kRatioFrames = 200;

struct SpritePlacement {
  float x, y, rotation;
  uint8_t opacity;
  int texture;
};

// Discs with soft edges in a few colours, so blending does real work.
std::vector<uint8_t> texturePixels(int index) {
  std::vector<uint8_t> rgba(kTextureSize * kTextureSize * 4);
  const float half = kTextureSize / 2.0f;
  for (int y = 0; y < kTextureSize; ++y) {
    for (int x = 0; x < kTextureSize; ++x) {
      const float d = std::hypot(x + 0.5f - half, y + 0.5f - half) / half;
      uint8_t* p = &rgba[(y * kTextureSize + x) * 4];
      p[0] = static_cast<uint8_t>(40 * index + 30);
      p[1] = static_cast<uint8_t>(255 - 35 * index);
      p[2] = static_cast<uint8_t>(x * 8);
      // d is the distance from the centre in radii. Alpha is full up to d = 1/3, about half at 2/3
      // and zero from 1 outwards, where the clamp keeps the corners from going negative.
      p[3] = static_cast<uint8_t>(255 * std::clamp(1.5f - d * 1.5f, 0.0f, 1.0f));
    }
  }
  return rgba;
}

// The fixed seed makes each call return the same list, so both worlds draw the same sprites.
// Braces evaluate left to right, which also fixes the order of the random draws.
std::vector<SpritePlacement> spritePlacements() {
  std::mt19937 random(1234);
  // The margin of 16 is half a sprite, so an unrotated one lies wholly on the screen.
  std::uniform_real_distribution<float> x(16, kWidth - 16), y(16, kHeight - 16), angle(0, 360);
  std::uniform_int_distribution<int> opacity(64, 255), texture(0, kTextures - 1);
  std::vector<SpritePlacement> placements;
  for (int i = 0; i < kSprites; ++i)
    placements.push_back({x(random), y(random), angle(random),
                          static_cast<uint8_t>(opacity(random)), texture(random)});
  return placements;
}

class EngineWorld {
 public:
  EngineWorld() {
    backend_ = engine::SdlRenderBackend::createSoftware(kWidth, kHeight);
    renderer_ = std::make_unique<engine::Renderer>(backend_.get());
    renderer_->setDesignSize({kWidth, kHeight});
    engine::Director* director = engine::Director::getInstance();
    director->setRenderer(renderer_.get());
    engine::Scene* scene = engine::Scene::create();
    std::vector<engine::Texture2D*> textures;
    for (int i = 0; i < kTextures; ++i)
      textures.push_back(engine::TextureCache::getInstance()->addImageFromPixels(
          "bench" + std::to_string(i), kTextureSize, kTextureSize, texturePixels(i)));
    const std::vector<SpritePlacement> placements = spritePlacements();
    for (int i = 0; i < kSprites; ++i) {
      const SpritePlacement& s = placements[i];
      engine::Sprite* sprite = engine::Sprite::createWithTexture(textures[s.texture]);
      sprite->setPosition(s.x, s.y);
      sprite->setRotation(s.rotation);
      sprite->setOpacity(s.opacity);
      scene->addChild(sprite);
      if (i < kRotating) {
        // A full turn in 2 seconds is 180 degrees a second, or 3 a frame, the same step
        // BareWorld::frame() adds by hand.
        sprite->runAction(
            engine::RepeatForever::create(engine::RotateBy::create(kSpinSeconds, 360)));
      } else if (i < kRotating + kMoving) {
        // The two moves cancel out, so a sprite is back at its start every 2 seconds and never
        // drifts off.
        sprite->runAction(engine::RepeatForever::create(engine::Sequence::create(
            engine::MoveBy::create(kMoveSeconds, {kMoveDistance, 0}),
            engine::MoveBy::create(kMoveSeconds, {-kMoveDistance, 0}), nullptr)));
      }
      // The callback keeps this, so the world must stay at one address; its destructor and
      // unique_ptr members leave it neither copyable nor movable.
      if (i < kTimers) sprite->schedule([this](float) { ++ticks_; }, 0, "tick" + std::to_string(i));
    }
    director->runWithScene(scene);
    // One frame runs here so that the cost of a first frame stays out of the measurements.
    director->mainLoop(kFrame);
  }
  // The body runs before the members are destroyed, so the director and the texture cache go while
  // the renderer and its backend still exist.
  ~EngineWorld() {
    engine::Director::destroyInstance();
    engine::TextureCache::destroyInstance();
  }

  void frame() { engine::Director::getInstance()->mainLoop(kFrame); }
  unsigned ticks() const { return ticks_; }

 private:
  // Declared before renderer_, which holds a raw pointer to it, and therefore destroyed after it.
  std::unique_ptr<engine::SdlRenderBackend> backend_;
  std::unique_ptr<engine::Renderer> renderer_;
  unsigned ticks_ = 0;
};

// The same sprites drawn straight through SDL, the spinning ones turned as the engine does.
class BareWorld {
 public:
  BareWorld() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    for (int i = 0; i < kTextures; ++i) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                         SDL_TEXTUREACCESS_STATIC, kTextureSize, kTextureSize);
      SDL_UpdateTexture(t, nullptr, texturePixels(i).data(), kTextureSize * 4);
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      textures_.push_back(t);
    }
    placements_ = spritePlacements();
  }
  // Textures go before the renderer that owns them, and the surface last because the renderer
  // draws into it.
  ~BareWorld() {
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }

  void frame() {
    // Only the rotation advances: the sprites that slide in the engine stay at their starting
    // places here.
    for (int i = 0; i < kRotating; ++i) placements_[i].rotation += 360 / kSpinSeconds * kFrame;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const SpritePlacement& s : placements_) {
      SDL_Texture* t = textures_[s.texture];
      // Sprites share six textures and the alpha belongs to the texture, so it is set again before
      // each copy.
      SDL_SetTextureAlphaMod(t, s.opacity);
      // Placements count y upwards and SDL counts it downwards: y = 100 gives a top edge of 800 -
      // 100 - 16 = 684, with the centre at 700.
      const SDL_Rect dst{static_cast<int>(s.x) - kTextureSize / 2,
                         kHeight - static_cast<int>(s.y) - kTextureSize / 2, kTextureSize,
                         kTextureSize};
      SDL_RenderCopyEx(renderer_, t, nullptr, &dst, s.rotation, nullptr, SDL_FLIP_NONE);
    }
    // SDL may queue draw commands; without the flush their cost could fall outside the frame being
    // timed.
    SDL_RenderFlush(renderer_);
  }

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> textures_;
  std::vector<SpritePlacement> placements_;
};

// Works for any type with a frame() method and returns the mean over 200 frames, so a single slow
// frame is spread out.
template <typename World>
double secondsPerFrame(World& world) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRatioFrames; ++i) world.frame();
  const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / kRatioFrames;
}

}  // namespace

int main(int argc, char** argv) {
  // Initialize takes its own flags out of argv, so whatever is left is unknown and ends the
  // program.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Both worlds are captured by reference below and used again for the ratio, so they must outlive
  // the benchmark run and carry their state on from it.
  EngineWorld engine;
  BareWorld bare;
  benchmark::RegisterBenchmark("BM_EngineFrame", [&engine](benchmark::State& state) {
    for (auto _ : state) engine.frame();
    benchmark::DoNotOptimize(engine.ticks());
  })->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("BM_BareSdlFrame", [&bare](benchmark::State& state) {
    for (auto _ : state) bare.frame();
  })->Unit(benchmark::kMicrosecond);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Alternating rounds, best of each, so a busy moment spoils neither side alone.
  double engineBest = 1e9;
  // Larger than any real frame time, so the first round replaces it.
  double bareBest = 1e9;
  for (int round = 0; round < kRatioRounds; ++round) {
    engineBest = std::min(engineBest, secondsPerFrame(engine));
    bareBest = std::min(bareBest, secondsPerFrame(bare));
  }
  // The timer calls count from the engine world's construction, table runs included, so the number
  // changes with how many iterations the library chose.
  std::printf("engine %.1f us, bare %.1f us (%u timer calls)\n", engineBest * 1e6, bareBest * 1e6,
              engine.ticks());
  // The two bests may come from different rounds. 300 us against 250 us would print 1.200.
  std::printf("ratio %.3f\n", engineBest / bareBest);
  return 0;
}
