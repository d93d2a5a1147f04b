// The texture cache keeps one texture per file, however the file is spelled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/TextureCacheFixture.h"

using engine::Texture2D;

namespace {

class TextureCacheSpellingTest : public TextureCacheFixture {
 protected:
  // The root is gfx and the pictures lie in fonts, so "num0.png" is found only through the search
  // path, while "../fonts/num0.png" leads there from the root.
  TextureCacheSpellingTest() : TextureCacheFixture("gfx", "fonts") {}
};

TEST_F(TextureCacheSpellingTest, EverySpellingOfOneFileSharesOneTexture) {
  // These two writes make the folders: savePng fails when the folder is missing, and nothing else
  // here would create gfx.
  dir.write("gfx/.keep", "");
  dir.write("fonts/.keep", "");
  ASSERT_TRUE(engine::savePng(dir.path() + "fonts/num0.png", std::vector<uint8_t>(16, 255), 2, 2));
  ASSERT_TRUE(engine::savePng(dir.path() + "fonts/num1.png", std::vector<uint8_t>(16, 9), 2, 2));
  Texture2D* first = cache->addImage("num0.png");
  ASSERT_NE(first, nullptr);
  for (const std::string& spelling :
       {std::string("./num0.png"), std::string("../fonts/num0.png"), std::string(".//num0.png"),
        dir.path() + "fonts/./num0.png", dir.path() + "gfx/../fonts/num0.png"})
    EXPECT_EQ(cache->addImage(spelling), first) << spelling;
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->getTextureForKey(dir.path() + "fonts//num0.png"), first);

  EXPECT_NE(cache->addImage("num1.png"), first);
  EXPECT_EQ(cache->getTextureCount(), 2u);

  // Removes by a spelling other than the one that first loaded the file, which must still find the
  // shared entry.
  cache->removeTextureForKey(dir.path() + "gfx/../fonts/num0.png");
  EXPECT_EQ(cache->getTextureCount(), 1u);
  EXPECT_EQ(cache->getTextureForKey("num0.png"), nullptr);
}

}  // namespace
