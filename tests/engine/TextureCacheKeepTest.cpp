/*
 * Ends one run of the texture cache by destroying it and starts another, then checks what crossed
 * over: a texture decoded from a file comes back as the same object, a generated one is gone.
 * Turning the keeping off before a second destroy must leave the next cache empty.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/RenderProbe.h"
#include "tests/support/TemporaryDirectory.h"

using engine::Texture2D;
using engine::TextureCache;

namespace {

// A host that relaunches the game keeps the decoded files across the director's runs,
// but not what one run generated (text, which depends on that run's language).
TEST(TextureCacheKeepTest, DecodedFilesOutliveARunGeneratedTexturesDoNot) {
  TemporaryDirectory dir;
  engine::FileUtils::getInstance()->setResourceRoot(dir.path());
  ASSERT_TRUE(engine::savePng(dir.path() + "a.png", solidPixels(2, 2, kRed), 2, 2));
  // Decoded files are keyed by their full path, not by the name given to addImage.
  const std::string key = dir.path() + "a.png";

  TextureCache::getInstance()->setKeepDecodedFiles(true);
  Texture2D* decoded = TextureCache::getInstance()->addImage("a.png");
  ASSERT_NE(decoded, nullptr);
  ASSERT_NE(
      TextureCache::getInstance()->addImageFromPixels("label", 1, 1, solidPixels(1, 1, kGreen)),
      nullptr);
  engine::AutoreleasePool::getInstance().clear();
  TextureCache::destroyInstance();

  TextureCache* next = TextureCache::getInstance();
  EXPECT_EQ(next->getTextureForKey(key), decoded);
  EXPECT_EQ(next->addImage("a.png"), decoded) << "decoded again";
  EXPECT_EQ(next->getTextureForKey("label"), nullptr);
  EXPECT_EQ(next->getTextureCount(), 1u);

  // Must come before the destroy, or the decoded file would be kept past the end of this test.
  next->setKeepDecodedFiles(false);
  TextureCache::destroyInstance();
  EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
  TextureCache::destroyInstance();
  engine::FileUtils::destroyInstance();
}

}  // namespace
