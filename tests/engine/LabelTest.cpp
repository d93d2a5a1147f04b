/*
 * Builds labels from a small bitmap font and from installed system fonts, then checks their
 * measured size, line count, textures and drawn quads. The fixture writes the font and its atlas
 * into a temporary resource folder, so a label loads them through the normal FileUtils and cache
 * path. Drawing tests pass the label through a real Renderer into a DrawRecorder and turn the
 * recorded vertices back into design rectangles. The caches, the director and the default language
 * are shared by the whole process, so TearDown has to reset them between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/BMFontCache.h"
#include "engine/scene/BitmapFont.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/SystemTextRenderer.h"
#include "tests/engine/DrawRecorder.h"
#include "tests/engine/RenderProbe.h"
#include "tests/support/TemporaryDirectory.h"

using engine::AffineTransform;
using engine::BitmapFont;
using engine::BMFontCache;
using engine::Color4B;
using engine::Label;
using engine::Rect;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;

namespace {

// A: 10 wide, B: 9 wide with A-B kerned by -2, C: 11 wide, space: 5.
constexpr const char* kFont =
    "info face=\"Test\" size=16 bold=0\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=16 pages=1\n"
    "page id=0 file=\"atlas.png\"\n"
    "chars count=4\n"
    "char id=65 x=0 y=0 width=8 height=12 xoffset=1 yoffset=2 xadvance=10 page=0\n"
    "char id=66 x=8 y=0 width=8 height=12 xoffset=0 yoffset=2 xadvance=9 page=0\n"
    "char id=67 x=16 y=2 width=9 height=10 xoffset=1 yoffset=4 xadvance=11 page=0\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0\n"
    "kernings count=1\n"
    "kerning first=65 second=66 amount=-2\n";

// Holds the resource folder and the colour and texture coordinates left by the last draw. Tests
// call drawnGlyphs() first and read those two fields afterwards.
class LabelTest : public ::testing::Test {
 protected:
  // The resource root must point at the temporary folder before a label is created, because the
  // tests name their fonts relative to it. The atlas is solid white, so a vertex colour seen by a
  // test comes from the label's tint alone. Its 64 x 16 pixels match scaleW and scaleH in the font
  // text.
  void SetUp() override {
    engine::FileUtils::getInstance()->setResourceRoot(dir.path());
    dir.write("fonts/test.fnt", kFont);
    ASSERT_TRUE(engine::savePng(dir.path() + "fonts/atlas.png",
                                solidPixels(64, 16, Color4B(255, 255, 255, 255)), 64, 16));
  }
  // The pool is cleared first, so labels waiting in it let go of fonts and textures while the
  // caches still exist. FileUtils goes last, after everything that loads through it. The language
  // is reset because the script test changes it for all labels.
  void TearDown() override {
    engine::AutoreleasePool::getInstance().clear();
    Label::setDefaultLanguage("");
    BMFontCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  // The glyph quads of a label drawn with its lower-left corner at the design origin,
  // as design rectangles.
  std::vector<Rect> drawnGlyphs(Label* label) {
    // Anchor and position are both set to zero so that results don't depend on the label's default
    // centre anchor. This changes the label for good, and tests that check the anchor must do so
    // before drawing.
    label->setAnchorPoint({0, 0});
    label->setPosition(0, 0);
    DrawRecorder recorder;
    engine::Renderer renderer(&recorder);
    renderer.beginFrame(kClear);
    // Visiting the label hands its quads to the renderer, which passes them on to the recorder as
    // batches.
    label->visit(renderer, AffineTransform::identity(), 0);
    std::vector<Rect> rects;
    // One rectangle is taken from each batch, using vertex 0 as the top left and vertex 3 as the
    // bottom right. The count therefore equals the number of glyphs only while the recorder
    // reports each quad as its own batch.
    for (const DrawRecorder::Batch& b : recorder.batches) {
      const engine::Vec2 topLeft = b.vertices[0].position;
      const engine::Vec2 bottomRight = b.vertices[3].position;
      // Recorded y runs downwards in a frame 800 high, while design y runs upwards. A quad whose
      // bottom edge is recorded at y 774 gets the origin y 800 - 774 = 26.
      rects.emplace_back(topLeft.x, 800 - bottomRight.y, bottomRight.x - topLeft.x,
                         bottomRight.y - topLeft.y);
      // Overwritten for each quad, so the last one wins. When nothing is drawn, both fields keep
      // the values of an earlier call.
      lastColour = b.vertices[0].color;
      lastTexCoords = {b.vertices[0].texCoord, b.vertices[3].texCoord};
    }
    return rects;
  }

  TemporaryDirectory dir;
  Color4B lastColour;
  // Top-left and bottom-right texture coordinates of the last quad.
  std::pair<engine::Vec2, engine::Vec2> lastTexCoords;
};

// Kerning is directional: the pair A-B is listed, so B-A gives 0. A character or page that the
// file doesn't define comes back as null, which callers have to check.
TEST_F(LabelTest, ParsesMetricsCharactersKerningAndPages) {
  BitmapFont* font = BMFontCache::getInstance()->getFont("fonts/test.fnt");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->getLineHeight(), 20);
  EXPECT_EQ(font->getBase(), 16);
  EXPECT_EQ(font->getGlyphCount(), 4u);
  const BitmapFont::Glyph* c = font->findGlyph('C');
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->rect, Rect(16, 2, 9, 10));
  EXPECT_EQ(c->xOffset, 1);
  EXPECT_EQ(c->yOffset, 4);
  EXPECT_EQ(c->xAdvance, 11);
  EXPECT_EQ(font->findGlyph('Z'), nullptr);
  EXPECT_EQ(font->getKerning('A', 'B'), -2);
  EXPECT_EQ(font->getKerning('B', 'A'), 0);
  ASSERT_NE(font->getPage(0), nullptr);
  EXPECT_EQ(font->getPage(0)->getPixelsWide(), 64);
  EXPECT_EQ(font->getPage(1), nullptr);
  // Parsed once per file.
  EXPECT_EQ(BMFontCache::getInstance()->getFont("fonts/test.fnt"), font);
}

// Width is the widest line's sum of advances plus kerning, and height is the line count times the
// line height of 20. "AB" gives 10 - 2 + 9 = 17.
TEST_F(LabelTest, ContentSizeIsTheTextBounds) {
  struct Case {
    const char* text;
    int maxLineWidth;
    Size size;
    int lines;
  };
  // A maxLineWidth of 0 turns wrapping off. "AB AB" needs 17 + 5 + 17 = 39, so it fits in 100 but
  // wraps at 25, and each line is then 17 wide without the space. In "ABABAB" at 20, a third glyph
  // would bring the line to 27, so the word breaks after every pair and gives three lines.
  const std::vector<Case> cases = {
      {"A", 0, {10, 20}, 1},
      {"AB", 0, {17, 20}, 1},           // kerned pair
      {"BA", 0, {19, 20}, 1},           // no kerning that way round
      {"A\nBB", 0, {18, 40}, 2},        // widest line by two lines
      {"A\n", 0, {10, 40}, 2},          // a trailing newline starts an empty line
      {"", 0, {0, 0}, 0},               //
      {"A?Z\xC3\xA9", 0, {10, 20}, 1},  // characters the font lacks take no space
      {"AB AB", 25, {17, 40}, 2},       // wraps at the space, which is dropped
      {"AB AB", 100, {39, 20}, 1},      // fits
      {"ABABAB", 20, {17, 60}, 3},      // a word wider than the line breaks inside
  };
  for (const Case& c : cases) {
    Label* label =
        Label::createWithBMFont("fonts/test.fnt", c.text, TextHAlignment::LEFT, c.maxLineWidth);
    ASSERT_NE(label, nullptr) << c.text;
    EXPECT_EQ(label->getContentSize(), c.size) << c.text;
    EXPECT_EQ(label->getLineCount(), c.lines) << c.text;
  }
}

// setString() must measure the text again at once: "AB" is the wider line at 17 against 11 for
// "C", and two lines make 40.
TEST_F(LabelTest, BitmapLabelKeepsItsStringAndCentreAnchor) {
  Label* label = Label::createWithBMFont("fonts/test.fnt", "A");
  EXPECT_EQ(label->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(label->getFontKind(), Label::FontKind::BITMAP);
  label->setString("AB\nC");
  EXPECT_EQ(label->getString(), "AB\nC");
  EXPECT_EQ(label->getContentSize(), Size(17, 40));
}

TEST_F(LabelTest, GlyphsAreDrawnWhereTheFontPlacesThemForEachAlignment) {
  // Line 1 is "A" (10 wide), line 2 "BB" (18 wide). Glyph tops sit yoffset below the
  // line top; A has xoffset 1.
  struct Case {
    TextHAlignment align;
    float aX;
  };
  // The block is 18 wide, so the "A" line has 8 to spare: 0 + 1 = 1 on the left, 4 + 1 = 5 centred
  // and 8 + 1 = 9 on the right. The "BB" line fills the block and stays put for each alignment.
  for (const Case& c : {Case{TextHAlignment::LEFT, 1}, Case{TextHAlignment::CENTER, 5},
                        Case{TextHAlignment::RIGHT, 9}}) {
    Label* label = Label::createWithBMFont("fonts/test.fnt", "A\nBB", c.align);
    const std::vector<Rect> glyphs = drawnGlyphs(label);
    ASSERT_EQ(glyphs.size(), 3u);
    // The block is 40 high, so the first line's top is at 40. The glyph top sits 2 below it at 38,
    // and with a height of 12 its lower edge is at 26. The second line is 20 lower, hence 6.
    EXPECT_EQ(glyphs[0], Rect(c.aX, 26, 8, 12));
    EXPECT_EQ(glyphs[1], Rect(0, 6, 8, 12));
    EXPECT_EQ(glyphs[2], Rect(9, 6, 8, 12));
  }
}

TEST_F(LabelTest, KerningMovesTheFollowingGlyph) {
  const std::vector<Rect> glyphs = drawnGlyphs(Label::createWithBMFont("fonts/test.fnt", "AB"));
  ASSERT_EQ(glyphs.size(), 2u);
  // A advances 10, the kerning takes back 2 and B has no xoffset, so B starts at 8.
  EXPECT_EQ(glyphs[1].origin.x, 8);
}

TEST_F(LabelTest, ColourAndOpacityTintTheGlyphs) {
  Label* label = Label::createWithBMFont("fonts/test.fnt", "C");
  label->setColor(engine::Color3B{255, 0, 0});
  label->setOpacity(128);
  // This draw also fills lastColour and lastTexCoords, which the next checks read.
  ASSERT_EQ(drawnGlyphs(label).size(), 1u);
  EXPECT_EQ(lastColour, Color4B(255, 0, 0, 128));
  // C's rectangle (16, 2, 9, 10) of the 64 x 16 atlas.
  EXPECT_EQ(lastTexCoords.first, engine::Vec2(0.25f, 0.125f));
  // The right edge is 16 + 9 = 25 of 64 pixels and the lower edge 2 + 10 = 12 of 16, which is
  // 0.75.
  EXPECT_EQ(lastTexCoords.second, engine::Vec2(25.0f / 64, 0.75f));
  // At zero opacity the label submits no quads at all, not merely transparent ones.
  label->setOpacity(0);
  EXPECT_TRUE(drawnGlyphs(label).empty());
}

// A font that can't be loaded still gives a usable label: it keeps its string, measures zero and
// draws nothing, and a later setString() must work on it too. Callers need no null check for a
// missing font.
TEST_F(LabelTest, MissingFontGivesAnEmptyLabel) {
  Label* label = Label::createWithBMFont("fonts/none.fnt", "AB");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
  EXPECT_EQ(label->getString(), "AB");
  EXPECT_TRUE(drawnGlyphs(label).empty());
  label->setString("ABC");
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(LabelTest, MalformedFilesNeverBreakTheLabel) {
  struct Case {
    const char* name;
    std::string text;
    size_t glyphs;
    float lineHeight;
  };
  // A character line is dropped when its id or a number in it can't be read, overflows or is out
  // of range, while a bad line height becomes 0. In "bad numbers" only id 68 survives. Id 1114112
  // is one past the last Unicode code point. The binary text is built with an explicit length of
  // 6, as its leading zero byte would otherwise end it.
  const std::vector<Case> cases = {
      {"empty", "", 0, 0},
      {"binary", std::string("\x00\xff\x01=\"\n", 6), 0, 0},
      {"bad numbers",
       "common lineHeight=abc base=1x\n"
       "char id=x65 x=0 y=0 width=8 height=12 xadvance=10\n"
       "char id=66 x=zz y=0 width=8 height=12 xadvance=9\n"
       "char id=67 x=0 y=0 width=8 height=12 xadvance=99999999999999999999\n"
       "char id=68 x=0 y=0 width=8 height=12 xadvance=7\n",
       1, 0},
      {"negative and out of range",
       "common lineHeight=-5\n"
       "char id=-1 x=0 y=0 width=8 height=12\n"
       "char id=1114112 x=0 y=0 width=8 height=12\n"
       "char id=65 x=-3 y=0 width=8 height=12\n",
       0, 0},
      {"missing page image",
       "common lineHeight=18\npage id=0 file=\"absent.png\"\n"
       "char id=65 x=0 y=0 width=8 height=12 xadvance=10 page=0\n",
       1, 18},
      {"unterminated quote and stray tokens",
       "common lineHeight=16 junk = =\npage id=0 file=\"atlas.png\n"
       "char id=65 width=4 height=4 xadvance=4 page=3\nkerning first=65 second=\n",
       1, 16},
  };
  for (const Case& c : cases) {
    const std::string file = std::string("fonts/") + c.name + ".fnt";
    dir.write(file, c.text);
    // An existing file gives a font object however broken its content is, possibly one with no
    // glyphs.
    BitmapFont* font = BMFontCache::getInstance()->getFont(file);
    ASSERT_NE(font, nullptr) << c.name;
    EXPECT_EQ(font->getGlyphCount(), c.glyphs) << c.name;
    EXPECT_EQ(font->getLineHeight(), c.lineHeight) << c.name;
    Label* label = Label::createWithBMFont(file, "ABCD\nA");
    ASSERT_NE(label, nullptr) << c.name;
    // The quads aren't compared here. The draw only has to get through characters without a glyph
    // and glyphs whose page has no texture.
    drawnGlyphs(label);
  }
}

TEST_F(LabelTest, GlyphsOnAMissingPageTakeSpaceButDrawNothing) {
  dir.write("fonts/nopage.fnt",
            "common lineHeight=18\npage id=0 file=\"absent.png\"\n"
            "char id=65 x=0 y=0 width=8 height=12 xadvance=10 page=0\n");
  Label* label = Label::createWithBMFont("fonts/nopage.fnt", "AA");
  // Two advances of 10 make 20, although the page image is absent. Layout depends on the font file
  // alone, so a lost atlas doesn't shift the surrounding text.
  EXPECT_EQ(label->getContentSize(), Size(20, 18));
  EXPECT_TRUE(drawnGlyphs(label).empty());
}

// ---- system fonts

struct Script {
  const char* name;
  const char* text;
  const char* language;
};

// Uses the same fixture under its own suite name, so the tests that depend on the machine's
// installed fonts can be filtered apart from the bitmap ones.
class SystemLabelTest : public LabelTest {};

TEST_F(SystemLabelTest, EveryScriptOfTheStringTablesShapesWithRealGlyphs) {
  const std::vector<Script> scripts = {
      {"Korean", "안녕하세요", "ko_KR"},
      {"Japanese", "こんにちは", "ja_JP"},
      {"Thai", "สวัสดี", "th_TH"},
      {"Hindi", "नमस्ते", "hi_IN"},
      {"Traditional Chinese", "你好，世界", "zh_TW"},
      {"Simplified Chinese", "你好，世界", "zh_CN"},
      {"Latin", "Hello, world", "en_US"},
  };
  for (const Script& s : scripts) {
    // The default language is set before the label is created, so that it is in force when the
    // text is shaped. Both Chinese rows use the same text and differ only in this setting.
    Label::setDefaultLanguage(s.language);
    Label* label = Label::createWithSystemFont(s.text, "", 24);
    // Zero unknown glyphs means that an installed font covered each character. The test therefore
    // needs fonts for all of these scripts on the machine.
    EXPECT_EQ(label->getUnknownGlyphsCount(), 0) << s.name;
    ASSERT_NE(label->getTexture(), nullptr) << s.name;
    EXPECT_GT(label->getContentSize().width, 24) << s.name;
    EXPECT_GT(label->getContentSize().height, 20) << s.name;
    EXPECT_EQ(label->getContentSize(), label->getTexture()->getContentSize()) << s.name;
  }
}

TEST_F(SystemLabelTest, CharactersNoFontHasAreCounted) {
  // Plane 15 private use: no installed font draws these.
  Label* label = Label::createWithSystemFont("A\xF3\xB0\x80\x80\xF3\xB0\x80\x81", "Sans", 20);
  // The two four-byte sequences are U+F0000 and U+F0001. The "A" before them is found and not
  // counted, so the result is per character and not per label.
  EXPECT_EQ(label->getUnknownGlyphsCount(), 2);
}

// A path is cut down to its bare name, without folder and extension, before the lookup. Matching
// ignores case but returns the spelling that was asked for, and a name that isn't installed falls
// back to "Sans". The Loma family has to be installed for this to pass.
TEST_F(SystemLabelTest, FontNamesResolveToInstalledFamiliesOrSans) {
  EXPECT_EQ(engine::resolveFontFamily(""), "Sans");
  EXPECT_EQ(engine::resolveFontFamily("fonts/No Such Font.ttf"), "Sans");
  EXPECT_EQ(engine::resolveFontFamily("Loma"), "Loma");
  EXPECT_EQ(engine::resolveFontFamily("fonts/Loma.ttf"), "Loma");
  EXPECT_EQ(engine::resolveFontFamily("loma"), "loma");
}

TEST_F(SystemLabelTest, AFixedBoxWrapsAndPlacesTheTextVertically) {
  const std::string text = "one two three four five six seven eight nine ten";
  Label* unwrapped = Label::createWithSystemFont(text, "", 16);
  EXPECT_EQ(unwrapped->getLineCount(), 1);
  EXPECT_GT(unwrapped->getContentSize().width, 150);

  // A height of 0 leaves that side open, so the label grows downwards as lines wrap. The width is
  // reported as the full 150 and not as the longest wrapped line.
  Label* wrapped = Label::createWithSystemFont(text, "", 16, Size(150, 0));
  EXPECT_GT(wrapped->getLineCount(), 1);
  EXPECT_EQ(wrapped->getContentSize().width, 150);
  EXPECT_GT(wrapped->getContentSize().height, unwrapped->getContentSize().height);

  // The first and last rows with ink show where the block sits in the box.
  auto inkRows = [](Label* label) {
    const engine::Texture2D* t = label->getTexture();
    int first = -1, last = -1;
    // Row 0 is the top of the image. A pixel counts as ink when its alpha, the fourth of its four
    // bytes, is above zero. Both results stay -1 if no ink is found.
    for (int y = 0; y < t->getPixelsHigh(); ++y)
      for (int x = 0; x < t->getPixelsWide(); ++x)
        if (t->getPixels()[(static_cast<size_t>(y) * t->getPixelsWide() + x) * 4 + 3] > 0) {
          if (first < 0) first = y;
          last = y;
        }
    return std::make_pair(first, last);
  };
  const Size box(200, 120);
  Label* top =
      Label::createWithSystemFont("Top", "", 16, box, TextHAlignment::LEFT, TextVAlignment::TOP);
  Label* middle =
      Label::createWithSystemFont("Top", "", 16, box, TextHAlignment::LEFT, TextVAlignment::CENTER);
  Label* bottom =
      Label::createWithSystemFont("Top", "", 16, box, TextHAlignment::LEFT, TextVAlignment::BOTTOM);
  for (Label* l : {top, middle, bottom}) EXPECT_EQ(l->getContentSize(), box);
  // In a box 120 high, a single line of size 16 must end above row 30 at the top, lie between rows
  // 40 and 80 when centred, and start below row 90 at the bottom. The ranges are loose because the
  // exact rows depend on the installed font.
  EXPECT_LT(inkRows(top).second, 30);
  EXPECT_GT(inkRows(middle).first, 40);
  EXPECT_LT(inkRows(middle).second, 80);
  EXPECT_GT(inkRows(bottom).first, 90);
}

TEST_F(SystemLabelTest, TextIsRenderedInItsColourWithStraightAlpha) {
  Label* label = Label::createWithSystemFont("HHHH", "", 32);
  label->setTextColor(Color4B(255, 0, 0, 255));
  const engine::Texture2D* t = label->getTexture();
  ASSERT_NE(t, nullptr);
  int solid = 0;
  for (size_t i = 0; i < t->getPixels().size(); i += 4) {
    const uint8_t* p = &t->getPixels()[i];
    // Fully transparent pixels are skipped, since their colour has no visible effect and needn't
    // be red.
    if (p[3] == 0) continue;
    // Straight alpha: even the soft edges keep the full red.
    EXPECT_GE(p[0], 250);
    EXPECT_LE(p[1], 5);
    if (p[3] == 255) ++solid;
  }
  // Makes sure the loop met fully opaque strokes, so the colour checks above can't pass on an
  // image that is blank or only faint.
  EXPECT_GT(solid, 50);
}

TEST_F(SystemLabelTest, RendersAgainOnlyWhenSomethingChanges) {
  Label* label = Label::createWithSystemFont("Score", "", 20);
  engine::Texture2D* texture = label->getTexture();
  ASSERT_NE(texture, nullptr);
  // The revision shows whether the pixels of the same texture object were replaced, which
  // comparing pointers alone would miss.
  const unsigned revision = texture->getRevision();
  // Setting a value the label already has must cost nothing: texture object and revision both stay
  // as they were. Code that sets a score text every frame depends on this.
  label->setString("Score");
  label->setTextColor(label->getTextColor());
  label->setSystemFontSize(20);
  EXPECT_EQ(label->getTexture(), texture);
  EXPECT_EQ(texture->getRevision(), revision);

  label->setTextColor(Color4B(0, 255, 0, 255));
  // The label may either swap in a new texture or refill the old one. The pointer comparison comes
  // first, so the old texture is read only if the label still uses it.
  EXPECT_TRUE(label->getTexture() != texture || texture->getRevision() != revision);

  const Size before = label->getContentSize();
  label->setSystemFontSize(40);
  EXPECT_GT(label->getContentSize().height, before.height);
  // Empty text drops the texture altogether, so callers of getTexture() must expect null after
  // this.
  label->setString("");
  EXPECT_EQ(label->getTexture(), nullptr);
  EXPECT_EQ(label->getContentSize(), Size(0, 0));
}

TEST_F(SystemLabelTest, OutlineWidensTheTextByItsSizeOnEachSide) {
  Label* plain = Label::createWithSystemFont("Go", "", 24);
  Label* outlined = Label::createWithSystemFont("Go", "", 24);
  outlined->enableOutline(Color4B(0, 0, 0, 255), 3);
  // An outline of 3 is added on the left and right and again above and below, so each dimension
  // grows by 2 x 3 = 6. Disabling it must bring back the exact earlier size.
  EXPECT_EQ(outlined->getContentSize().width, plain->getContentSize().width + 6);
  EXPECT_EQ(outlined->getContentSize().height, plain->getContentSize().height + 6);
  outlined->disableOutline();
  EXPECT_EQ(outlined->getContentSize(), plain->getContentSize());
}

TEST_F(SystemLabelTest, BadInputGivesAnEmptyOrRepairedText) {
  // The bytes FF and FE can't occur in UTF-8. The label still renders a texture for such text, and
  // likewise for the negative font size below.
  Label* invalid = Label::createWithSystemFont("ok\xff\xfe", "", 20);
  EXPECT_NE(invalid->getTexture(), nullptr);
  Label* tiny = Label::createWithSystemFont("x", "", -4);
  EXPECT_NE(tiny->getTexture(), nullptr);
  Label* empty = Label::create();
  EXPECT_EQ(empty->getTexture(), nullptr);
  EXPECT_EQ(empty->getContentSize(), Size(0, 0));
  // A fixed box keeps its size even without text, unlike the empty label above, which measures
  // zero.
  Label* boxed = Label::createWithSystemFont("", "", 20, Size(80, 30));
  EXPECT_EQ(boxed->getContentSize(), Size(80, 30));
}

TEST_F(SystemLabelTest, DrawsItsTextureTintedByTheNodeColour) {
  Label* label = Label::createWithSystemFont("Hi", "", 20);
  label->setColor(engine::Color3B{0, 0, 255});
  const std::vector<Rect> quads = drawnGlyphs(label);
  ASSERT_EQ(quads.size(), 1u);
  // A system label is one quad showing its whole texture, at a size equal to its content size. The
  // node colour arrives as the vertex tint, separate from the text colour, which is in the pixels.
  EXPECT_EQ(quads[0].size, label->getContentSize());
  EXPECT_EQ(lastColour, Color4B(0, 0, 255, 255));
}

}  // namespace
