// Arbitrary bytes as a BMFont description, its pages looked up in the built fonts folder,
// then every glyph and kerning the font may hold asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::BitmapFont* font = engine::BitmapFont::createWithDescription(
      std::string(reinterpret_cast<const char*>(data), size), SELVO_FUZZ_ASSETS "/fonts");
  if (!font) __builtin_trap();
  for (std::uint32_t code : {0u, 32u, 48u, 57u, 65u, 0x20ACu, 0xFFFFFFFFu}) {
    font->findGlyph(code);
    font->getKerning(code, 48u);
  }
  for (int page = -1; page < 4; ++page) font->getPage(page);
  // No frames run here, so the pool a frame would drain is drained by hand.
  engine::AutoreleasePool::getInstance().clear();
  engine::TextureCache::getInstance()->removeUnusedTextures();
  return 0;
}
