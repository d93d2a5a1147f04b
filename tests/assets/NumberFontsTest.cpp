// The bitmap number fonts as the build writes them, read back through the engine.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/BitmapTextLayout.h"
#include "engine/scene/Director.h"

namespace {

const std::string kAssets = SELVO_ASSETS_DIR;
// The 17 characters each font has to hold: ten digits and seven signs. The loop over them stops at
// the closing zero byte.
constexpr const char* kCharacters = "0123456789,-+x:/.";

// One font with the tightest place it is shown in; each test of the suite runs once for each of
// these.
struct FontPlace {
  const char* file;
  float maxLineHeight;  // the room its label has on the screen, in points
  const char* widestText;
  // In points, for widestText on one line. For num1, 118 + 80 = 198 stays clear of the gauge at
  // 203; for num3, 230 + 245 = 475.
  float maxWidth;
  // GoogleTest finds this by argument lookup and uses it in failure messages; without it the
  // struct would be printed as raw bytes.
  friend void PrintTo(const FontPlace& p, std::ostream* out) {
    *out << p.file << " (lines up to " << p.maxLineHeight << ", \"" << p.widestText << "\" within "
         << p.maxWidth << ")";
  }
};

// "fonts/num0.fnt" gives "num0".
std::string fontName(const ::testing::TestParamInfo<FontPlace>& info) {
  const std::string file = info.param.file;
  const size_t start = file.find_last_of('/') + 1;
  return file.substr(start, file.find('.', start) - start);
}

// num0: HUD rows 29 points apart, score right-aligned at 380 after its caption;
// num1: HUD stage number at 118 before the star gauge at 203;
// num2: a stage button about 100 points wide; num3: result score from x = 230.
const FontPlace kPlaces[] = {
    {"fonts/num0.fnt", 29, "99,999", 110},
    {"fonts/num1.fnt", 32, "500", 80},
    {"fonts/num2.fnt", 48, "500", 90},
    {"fonts/num3.fnt", 48, "9,999,999", 245},
};

class NumberFontsTest : public ::testing::TestWithParam<FontPlace> {
 protected:
  void TearDown() override {
    // The pool is emptied first, so what it still holds is released while the Director exists.
    engine::AutoreleasePool::getInstance().clear();
    engine::Director::destroyInstance();
  }
};

TEST_P(NumberFontsTest, EveryCharacterSitsInsideItsAtlas) {
  engine::BitmapFont* font = engine::BitmapFont::createWithFile(kAssets + "/" + GetParam().file);
  engine::Texture2D* page = font->getPage(0);
  ASSERT_NE(page, nullptr) << "the atlas does not load";
  const float width = static_cast<float>(page->getPixelsWide());
  const float height = static_cast<float>(page->getPixelsHigh());
  for (const char* c = kCharacters; *c; ++c) {
    const engine::BitmapFont::Glyph* glyph = font->findGlyph(static_cast<unsigned char>(*c));
    ASSERT_NE(glyph, nullptr) << "'" << *c << "' is missing";
    EXPECT_GT(glyph->xAdvance, 0) << *c;
    EXPECT_GT(glyph->rect.size.width, 0) << *c;
    // The right edge may touch the atlas border: a glyph at x 100 that is 28 wide still fits in
    // 128.
    EXPECT_LE(glyph->rect.origin.x + glyph->rect.size.width, width) << *c;
    EXPECT_LE(glyph->rect.origin.y + glyph->rect.size.height, height) << *c;
  }
}

TEST_P(NumberFontsTest, FitsWhereTheGameShowsIt) {
  engine::BitmapFont* font = engine::BitmapFont::createWithFile(kAssets + "/" + GetParam().file);
  EXPECT_GE(font->getLineHeight(), 20);
  EXPECT_LE(font->getLineHeight(), GetParam().maxLineHeight);
  // The baseline lies in the lower half of the line: with a line height of 30 it must be above 15
  // and at most 30.
  EXPECT_GT(font->getBase(), font->getLineHeight() / 2);
  EXPECT_LE(font->getBase(), font->getLineHeight());
  const engine::BitmapTextLayout layout =
      engine::layoutBitmapText(*font, GetParam().widestText, engine::TextHAlignment::LEFT, 0);
  EXPECT_GT(layout.size.width, 0);
  EXPECT_LE(layout.size.width, GetParam().maxWidth) << GetParam().widestText;
}

TEST_P(NumberFontsTest, AdvancesFollowTheGlyphs) {
  engine::BitmapFont* font = engine::BitmapFont::createWithFile(kAssets + "/" + GetParam().file);
  const engine::BitmapFont::Glyph* zero = font->findGlyph('0');
  const engine::BitmapFont::Glyph* comma = font->findGlyph(',');
  ASSERT_TRUE(zero && comma);
  // Catches a font that gives every character the same advance: with a zero of 20, the comma must
  // stay below 14.
  EXPECT_LT(comma->xAdvance, zero->xAdvance * 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Fonts, NumberFontsTest, ::testing::ValuesIn(kPlaces), fontName);

}  // namespace
