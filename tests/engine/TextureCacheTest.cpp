/*
 * Writes picture files into a fresh folder, or passes raw pixels, and checks which texture the
 * cache hands back, what pixels it holds and how many entries remain. Two helpers make the formats
 * other than PNG: a WEBP put together bit by bit and a JPEG saved by SDL_image. Textures are held
 * by the cache and the autorelease pool, so a test that needs one past its removal retains it and
 * releases it itself.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/RenderProbe.h"
#include "tests/engine/TextureCacheFixture.h"

using engine::Texture2D;

namespace {

// A lossless WEBP of one colour: with one symbol per prefix code, pixels take no bits.
std::string solidWebp(int width, int height, const engine::Color4B& c) {
  std::vector<uint8_t> bytes;
  int used = 0;
  auto put = [&](uint32_t value, int bits) {
    // Bits fill each byte from the lowest up, and a value's low bits go first. For 5 x 3 the bytes
    // begin 2f, 04, 80: the width's 4 takes 14 bits, and the low two bits of the height's 2 end
    // the third byte.
    for (int i = 0; i < bits; ++i, ++used) {
      if (used % 8 == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>(((value >> i) & 1u) << (used % 8));
    }
  };
  put(0x2f, 8);
  put(width - 1, 14);
  put(height - 1, 14);
  put(1, 1);  // alpha used
  put(0, 3);  // version
  put(0, 1);  // no transform
  put(0, 1);  // no colour cache
  put(0, 1);  // no meta prefix codes
  for (uint8_t symbol : {c.g, c.r, c.b, c.a}) {
    put(1, 1);  // simple code
    put(0, 1);  // one symbol
    put(1, 1);  // of eight bits
    put(symbol, 8);
  }
  // The distance code: simple, one symbol of one bit, zero.
  put(1, 1);
  put(0, 3);
  auto le32 = [](uint32_t v) {
    return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255),
                       char((v >> 24) & 255)};
  };
  std::string chunk(bytes.begin(), bytes.end());
  const uint32_t chunkSize = static_cast<uint32_t>(chunk.size());
  // RIFF chunks are padded to an even length. The pad counts in the outer size but not in the
  // chunk's own, which is why chunkSize is taken before it.
  if (chunk.size() % 2) chunk.push_back('\0');
  // The 12 covers "WEBP", "VP8L" and the chunk size, 4 bytes each. The bits add up to 43 + 44 + 4
  // = 91 whatever the picture's size, so the chunk is 12 bytes and the outer size 24.
  return "RIFF" + le32(static_cast<uint32_t>(12 + chunk.size())) + "WEBP" + "VP8L" +
         le32(chunkSize) + chunk;
}

bool writeJpeg(const std::string& path, std::vector<uint8_t> rgba, int width, int height) {
  // The surface borrows these pixels without copying them, so `rgba` must outlive it; freeing the
  // surface leaves them alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), width, height, 32,
                                                            width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return false;
  const bool saved = IMG_SaveJPG(surface, path.c_str(), 95) == 0;
  SDL_FreeSurface(surface);
  return saved;
}

using TextureCacheTest = TextureCacheFixture;

TEST_F(TextureCacheTest, PngRoundTripKeepsEveryPixel) {
  std::vector<uint8_t> rgba(7 * 5 * 4);
  // 37 is odd, so the 140 bytes all differ, alpha included, and a swapped channel or row shows.
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + 11);
  ASSERT_TRUE(engine::savePng(dir.path() + "gradient.png", rgba, 7, 5));
  Texture2D* t = cache->addImage("gradient.png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getPixelsWide(), 7);
  EXPECT_EQ(t->getPixelsHigh(), 5);
  EXPECT_EQ(t->getPixels(), rgba);
}

TEST_F(TextureCacheTest, PngWriterRefusesBadInput) {
  const std::vector<uint8_t> four(4, 0);
  EXPECT_FALSE(engine::savePng("", four, 1, 1));
  // Four bytes make one pixel, so 2 x 1 asks for more than there is.
  EXPECT_FALSE(engine::savePng(dir.path() + "a.png", four, 2, 1));
  EXPECT_FALSE(engine::savePng(dir.path() + "a.png", four, 0, 0));
  EXPECT_FALSE(engine::savePng(dir.path() + "no/such/folder/a.png", four, 1, 1));
}

TEST_F(TextureCacheTest, DecodesJpegAndWebp) {
  ASSERT_TRUE(writeJpeg(dir.path() + "photo.jpg", solidPixels(16, 8, {200, 40, 90, 255}), 16, 8));
  dir.write("solid.webp", solidWebp(5, 3, {10, 200, 30, 128}));
  Texture2D* jpeg = cache->addImage("photo.jpg");
  ASSERT_NE(jpeg, nullptr);
  EXPECT_EQ(jpeg->getContentSize(), engine::Size(16, 8));
  const std::vector<uint8_t>& p = jpeg->getPixels();
  // JPEG is lossy, hence the tolerance of 8; the WEBP is lossless and must match exactly.
  EXPECT_TRUE(nearColour({p[0], p[1], p[2], p[3]}, {200, 40, 90, 255}, 8));
  Texture2D* webp = cache->addImage("solid.webp");
  ASSERT_NE(webp, nullptr);
  EXPECT_EQ(webp->getContentSize(), engine::Size(5, 3));
  EXPECT_EQ(webp->getPixels(), solidPixels(5, 3, {10, 200, 30, 128}));
}

TEST_F(TextureCacheTest, SameFileGivesTheSameTexture) {
  ASSERT_TRUE(engine::savePng(dir.path() + "a.png", solidPixels(2, 2, kRed), 2, 2));
  ASSERT_TRUE(engine::savePng(dir.path() + "b.png", solidPixels(2, 2, kGreen), 2, 2));
  Texture2D* a = cache->addImage("a.png");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache->addImage("a.png"), a);
  EXPECT_EQ(cache->addImage(dir.path() + "a.png"), a) << "cached by full path";
  EXPECT_EQ(cache->getTextureForKey(dir.path() + "a.png"), a);
  Texture2D* b = cache->addImage("b.png");
  EXPECT_NE(b, a);
  EXPECT_EQ(cache->getTextureCount(), 2u);
}

TEST_F(TextureCacheTest, MissingOrBrokenFilesGiveNull) {
  dir.write("broken.png", "not an image at all");
  // The length is given because the text holds zero bytes. Its 16 bytes are the PNG signature and
  // the start of the first chunk, cut off before the chunk's data.
  dir.write("truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  dir.write("empty.png", "");
  for (const char* name : {"", "missing.png", "broken.png", "truncated.png", "empty.png"}) {
    EXPECT_EQ(cache->addImage(name), nullptr) << name;
  }
  EXPECT_EQ(cache->getTextureCount(), 0u);
}

TEST_F(TextureCacheTest, RemovesOnlyUnusedTextures) {
  ASSERT_TRUE(engine::savePng(dir.path() + "a.png", solidPixels(2, 2, kRed), 2, 2));
  ASSERT_TRUE(engine::savePng(dir.path() + "b.png", solidPixels(2, 2, kBlue), 2, 2));
  Texture2D* kept = cache->addImage("a.png");
  cache->addImage("b.png");
  kept->retain();
  // References still waiting in the pool could count as use and keep b.png in the cache.
  engine::AutoreleasePool::getInstance().clear();
  cache->removeUnusedTextures();
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->addImage("a.png"), kept);

  cache->removeAllTextures();
  EXPECT_EQ(cache->getTextureCount(), 0u);
  // Still alive for whoever holds it; a new load is a new texture.
  EXPECT_EQ(kept->getPixelsWide(), 2);
  Texture2D* again = cache->addImage("a.png");
  EXPECT_NE(again, nullptr);
  EXPECT_NE(again, kept);
  kept->release();
}

TEST_F(TextureCacheTest, GeneratedTexturesAreKeptUnderTheirKey) {
  Texture2D* t = cache->addImageFromPixels("dot", 1, 1, {1, 2, 3, 4});
  ASSERT_NE(t, nullptr);
  // The key is already taken, so the new pixels are ignored.
  EXPECT_EQ(cache->addImageFromPixels("dot", 1, 1, {9, 9, 9, 9}), t);
  EXPECT_EQ(t->getPixels(), (std::vector<uint8_t>{1, 2, 3, 4}));
  EXPECT_EQ(cache->getTextureForKey("dot"), t);
  EXPECT_EQ(cache->addImageFromPixels("bad", 2, 2, {1, 2, 3, 4}), nullptr);
  cache->removeTextureForKey("dot");
  cache->removeTextureForKey("never added");
  EXPECT_EQ(cache->getTextureForKey("dot"), nullptr);
}

}  // namespace
