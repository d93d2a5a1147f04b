// Arbitrary bytes as a particle file: read as a property list, made into a particle
// system (texture looked up in the built particle folder) and run for a few seconds.
#include <cstddef>
#include <cstdint>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/PlistReader.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/ParticleSystem.h"

namespace {
constexpr int kSteps = 120;
constexpr float kStep = 1.0f / 30;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const engine::ValueMap dict =
      engine::PlistReader::parse(reinterpret_cast<const char*>(data), size);
  engine::ParticleSystem* system =
      engine::ParticleSystem::createWithDictionary(dict, SELVO_FUZZ_ASSETS "/par/");
  if (!system) return 0;
  for (int step = 0; step < kSteps; ++step) system->update(kStep);
  if (system->getParticleCount() < 0 || system->getParticleCount() > system->getTotalParticles())
    __builtin_trap();
  // No frames run here, so the pool a frame would drain is drained by hand.
  engine::AutoreleasePool::getInstance().clear();
  engine::TextureCache::getInstance()->removeUnusedTextures();
  return 0;
}
