/*
 * Draws a sprite cut into nine pieces at several sizes and reads pixels to see which piece of the
 * image landed where. Setup writes an image of nine differently coloured squares into a temporary
 * directory and makes that the resource root, so the tests load it by file name. drawAt100 begins
 * a fresh frame and visits the sprite directly, without a running scene. Teardown empties the pool
 * and destroys the shared instances, so a test does not see another one's cached images.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/engine/RenderProbe.h"
#include "tests/support/TemporaryDirectory.h"

using engine::AffineTransform;
using engine::Color4B;
using engine::Rect;
using engine::Scale9Sprite;
using engine::Size;

namespace {

// Nine distinct colours, one per 10 x 10 piece of a 30 x 30 image (row 0 at the top).
Color4B pieceColour(int column, int row) {
  // Column and row go to red and green as 40, 140 or 240, and the diagonal pieces also get full
  // blue. Piece (2, 0) is (240, 40, 0), for instance.
  return {static_cast<uint8_t>(40 + 100 * column), static_cast<uint8_t>(40 + 100 * row),
          static_cast<uint8_t>(column == row ? 255 : 0), 255};
}

class Scale9SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The root has to be set before a test loads anything by name.
    engine::FileUtils::getInstance()->setResourceRoot(dir.path());
    // A failed assertion here keeps the test body from running, so a missing image is not mistaken
    // for a layout error.
    ASSERT_TRUE(engine::savePng(dir.path() + "panel.png", cellPixels(30, 3, pieceColour), 30, 30));
  }
  void TearDown() override {
    // The pool goes first, dropping its sprites while the caches and the director still exist.
    engine::AutoreleasePool::getInstance().clear();
    engine::SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  // Placed with its lower-left corner at design (100, 100) on a full-size surface, so
  // design x is pixel x and design y is 800 - pixel y.
  void drawAt100(Scale9Sprite* s) {
    // With a zero anchor the position is that of the lower-left corner.
    s->setAnchorPoint({0, 0});
    s->setPosition(100, 100);
    probe.renderer().beginFrame(kClear);
    s->visit(probe.renderer(), AffineTransform::identity(), 0);
  }

  TemporaryDirectory dir;
  // As many pixels as design points, so cap sizes can be checked one to one.
  RenderProbe probe{480, 800};
};

TEST_F(Scale9SpriteTest, StretchingKeepsTheCornersAsTheyAre) {
  // The rectangle is the part that stretches; what lies around it, 10 pixels on each side, forms
  // the caps.
  Scale9Sprite* s = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getContentSize(), Size(30, 30));
  s->setPreferredSize(Size(120, 60));
  EXPECT_EQ(s->getContentSize(), Size(120, 60));
  drawAt100(s);
  // The node covers pixels x 100..220 and y 640..700.
  struct Case {
    // The pixel to read, then the image piece expected there.
    int x, y, column, row;
  };
  // Columns change at x 110 and 210 and rows at y 650 and 690, because 120 x 60 less the caps
  // leaves a centre of 100 x 40. Many samples lie right beside those seams: (109, 649) is still a
  // corner and (111, 651) is already the centre.
  const Case cases[] = {
      {101, 641, 0, 0}, {109, 649, 0, 0}, {219, 641, 2, 0}, {211, 649, 2, 0}, {101, 699, 0, 2},
      {219, 699, 2, 2}, {111, 645, 1, 0}, {209, 645, 1, 0}, {160, 699, 1, 2}, {105, 651, 0, 1},
      {105, 689, 0, 1}, {215, 670, 2, 1}, {111, 651, 1, 1}, {209, 689, 1, 1}, {160, 670, 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(probe.pixel(c.x, c.y), pieceColour(c.column, c.row)) << c.x << ", " << c.y;
  }
  EXPECT_EQ(probe.pixel(98, 670), kClear);
  EXPECT_EQ(probe.pixel(160, 638), kClear);
  EXPECT_EQ(probe.pixel(222, 702), kClear);
}

TEST_F(Scale9SpriteTest, UnevenInsetsCutWhereTheySay) {
  // Left cap 5 px, centre 20, right 5; top cap 10, centre 10, bottom 10.
  Scale9Sprite* s = Scale9Sprite::create("panel.png", Rect(5, 10, 20, 10));
  // The height is unchanged, so only the width stretches: 100 - 5 - 5 = 90 pixels show 20 image
  // columns, 4.5 pixels each.
  s->setContentSize(Size(100, 30));
  drawAt100(s);
  // The left cap shows image columns 0..5 at its own width; the centre starts at x 105.
  EXPECT_EQ(probe.pixel(102, 685), pieceColour(0, 1));
  EXPECT_EQ(probe.pixel(106, 685), pieceColour(0, 1)) << "image column 5 of the centre";
  // (150 - 105) / 4.5 = 10 columns into the centre is image column 15, in the middle piece. Pixel
  // 197 is in the right cap, which shows columns 25..30.
  EXPECT_EQ(probe.pixel(150, 685), pieceColour(1, 1));
  EXPECT_EQ(probe.pixel(197, 685), pieceColour(2, 1));
}

TEST_F(Scale9SpriteTest, SmallerThanItsCornersShrinksThemInProportion) {
  Scale9Sprite* s = Scale9Sprite::create("panel.png", Rect(10, 10, 10, 10));
  // Two caps of 10 need 20 pixels each way, so they are scaled by 10 / 20.
  s->setContentSize(Size(10, 10));
  drawAt100(s);
  // Each corner is 5 x 5 and no centre is left; pixels x 100..110, y 690..700.
  EXPECT_EQ(probe.pixel(102, 692), pieceColour(0, 0));
  EXPECT_EQ(probe.pixel(107, 692), pieceColour(2, 0));
  EXPECT_EQ(probe.pixel(102, 697), pieceColour(0, 2));
  EXPECT_EQ(probe.pixel(107, 697), pieceColour(2, 2));
  EXPECT_EQ(probe.pixel(112, 692), kClear);
}

TEST_F(Scale9SpriteTest, InsetsDefaultToTheMiddleThirdAndStayInsideTheImage) {
  struct Case {
    Rect asked;
    Rect kept;
  };
  Scale9Sprite* s = Scale9Sprite::create("panel.png");
  EXPECT_EQ(s->getCapInsets(), Rect(10, 10, 10, 10));
  EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
  // An origin outside the image is moved to its edge, then the size is cut to what remains. {-5,
  // 4, 10, 10} moves to x 0 and keeps its width, {40, 40, 1, 1} ends at (30, 30) with no size, and
  // an empty rectangle brings back the thirds.
  for (const Case& c :
       {Case{{20, 20, 50, 50}, {20, 20, 10, 10}}, Case{{-5, 4, 10, 10}, {0, 4, 10, 10}},
        Case{{40, 40, 1, 1}, {30, 30, 0, 0}}, Case{{}, {10, 10, 10, 10}}}) {
    s->setCapInsets(c.asked);
    EXPECT_EQ(s->getCapInsets(), c.kept);
  }
}

TEST_F(Scale9SpriteTest, MissingImageGivesAnEmptyNode) {
  for (Scale9Sprite* s : {Scale9Sprite::create("missing.png", Rect(1, 1, 1, 1)),
                          Scale9Sprite::createWithSpriteFrameName("missing.png"),
                          Scale9Sprite::createWithSpriteFrame(nullptr)}) {
    // Failure to load shows as a missing texture, not as a null sprite.
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // Even with a size there is nothing to draw; the pixel read is the middle of the area it would
    // fill.
    s->setContentSize(Size(100, 100));
    drawAt100(s);
    EXPECT_EQ(probe.pixel(150, 650), kClear);
  }
}

TEST_F(Scale9SpriteTest, FramesFromTheCacheAndOpacity) {
  // No frame was added under this name: the cache finds the image file and returns a frame of all
  // of it.
  engine::SpriteFrame* whole =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("panel.png");
  ASSERT_NE(whole, nullptr);
  // A frame of the image's lower-right 20 x 20: insets are relative to the frame.
  engine::SpriteFrameCache::getInstance()->addSpriteFrame(
      engine::SpriteFrame::createWithTexture(whole->getTexture(), Rect(10, 10, 20, 20)), "part");
  Scale9Sprite* s = Scale9Sprite::createWithSpriteFrameName("part", Rect(5, 5, 10, 10));
  EXPECT_EQ(s->getOriginalSize(), Size(20, 20));
  s->setContentSize(Size(40, 40));
  s->setOpacity(128);
  drawAt100(s);
  // Pixels x 100..140, y 660..700: the top-left cap is the image's centre piece.
  const Color4B centre = pieceColour(1, 1);
  // Opacity 128 over black about halves (140, 140, 255); the integer halves differ from the blend
  // by rounding only.
  EXPECT_TRUE(nearColour(probe.pixel(102, 662),
                         {static_cast<uint8_t>(centre.r / 2), static_cast<uint8_t>(centre.g / 2),
                          static_cast<uint8_t>(centre.b / 2), 255}))
      << probe.pixel(102, 662);
  s->setOpacity(255);
  drawAt100(s);
  // The lower-right cap covers pixels x 135..140, y 695..700 and shows the last 5 x 5 pixels of
  // the image.
  EXPECT_EQ(probe.pixel(137, 697), pieceColour(2, 2));
}

}  // namespace
