// Arbitrary bytes as the settings file in the writable folder, read through the settings
// store as the game reads it at start (the per-stage scores, stars and switches), then
// one value set and flushed: the store must read it back after a restart.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"
#include "fuzz/FuzzFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const selvo::fuzz::FuzzFolder folder;
  engine::FileUtils::getInstance()->setWritablePath(folder.path());
  if (!folder.write(engine::UserDefault::kFileName, data, size)) return 0;
  engine::UserDefault::destroyInstance();
  engine::UserDefault* store = engine::UserDefault::getInstance();
  for (const char* key : {"STAGE_SCORE_0", "STAGE_STAR_0", "CDN_CROSS_ON", "CDN_CROSS_CNT"}) {
    store->getBoolForKey(key);
    store->getIntegerForKey(key);
    store->getLargeIntegerForKey(key);
    store->getFloatForKey(key);
    store->getDoubleForKey(key);
    store->getStringForKey(key);
  }
  store->setIntegerForKey("FUZZ_MARK", 4242);
  const bool flushed = store->flush();
  engine::UserDefault::destroyInstance();
  if (flushed && engine::UserDefault::getInstance()->getIntegerForKey("FUZZ_MARK") != 4242)
    __builtin_trap();
  engine::UserDefault::destroyInstance();
  return 0;
}
