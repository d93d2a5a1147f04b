/*
 * Draws sprites made from small generated pictures and checks single pixels of the frame. A test
 * builds its sprites, has drawAlone draw them on a cleared frame and reads the result from the
 * probe, often again after changing a property. Node coordinates run upwards from the bottom of
 * the 480 x 800 target and pixel rows downwards from the top, so a node y of 4 is read at row 796.
 * Sprites live until TearDown clears the autorelease pool, so a test needs no cleanup of its own
 * unless it retains one.
 */
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/PngWriter.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/engine/RenderProbe.h"
#include "tests/support/TemporaryDirectory.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color4B;
using engine::Node;
using engine::Rect;
using engine::Size;
using engine::Sprite;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

namespace {

class SpriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::FileUtils::getInstance()->setResourceRoot(dir.path());
    // Four cells of 20 x 20: red and green above, blue and white below, so one pixel from a cell
    // tells which part of the picture landed there.
    ASSERT_TRUE(
        engine::savePng(dir.path() + "quarters.png", cellPixels(40, 2, quarterColour), 40, 40));
    ASSERT_TRUE(engine::savePng(dir.path() + "white.png", solidPixels(8, 8, kWhite), 8, 8));
  }
  void TearDown() override {
    // The pool goes first, so that sprites and frames still waiting in it are released while the
    // caches and the director exist.
    engine::AutoreleasePool::getInstance().clear();
    SpriteFrameCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::Director::destroyInstance();
    engine::FileUtils::destroyInstance();
  }

  // Draws a node tree alone on a clear frame of the full design size.
  void drawAlone(Node* node) {
    // Each call begins a new frame, so a second draw in a test shows nothing of the first.
    probe.renderer().beginFrame(kClear);
    node->visit(probe.renderer(), AffineTransform::identity(), 0);
  }

  TemporaryDirectory dir;
  RenderProbe probe{480, 800};
};

TEST_F(SpriteTest, MissingFileGivesAnEmptySpriteThatDrawsNothing) {
  for (Sprite* s :
       {Sprite::create("missing.png"), Sprite::create("missing.png", Rect(0, 0, 4, 4)),
        Sprite::createWithSpriteFrameName("missing.png"), Sprite::createWithTexture(nullptr),
        Sprite::createWithSpriteFrame(nullptr), Sprite::create()}) {
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTexture(), nullptr);
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    // Puts the sprite where the pixel is read, so anything it drew would show.
    s->setPosition(240, 400);
    drawAlone(s);
    EXPECT_EQ(probe.pixel(240, 400), kClear);
  }
}

TEST_F(SpriteTest, FileSpriteTakesTheImageSizeAndIsCentredOnItsPosition) {
  Sprite* s = Sprite::create("quarters.png");
  ASSERT_NE(s->getTexture(), nullptr);
  EXPECT_EQ(s->getContentSize(), Size(40, 40));
  EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 40, 40));
  EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
  s->setPosition(100, 100);
  drawAlone(s);
  // Design x 80..120 and y 80..120 are pixels x 80..120 and y 680..720.
  EXPECT_EQ(probe.pixel(90, 690), kRed);
  EXPECT_EQ(probe.pixel(110, 690), kGreen);
  EXPECT_EQ(probe.pixel(90, 710), kBlue);
  EXPECT_EQ(probe.pixel(110, 710), kWhite);
  // Both places lie about 3 pixels outside the square, one to the left of x 80 and one below row
  // 720.
  EXPECT_EQ(probe.pixel(77, 700), kClear);
  EXPECT_EQ(probe.pixel(100, 723), kClear);
}

TEST_F(SpriteTest, TextureRectSetsTheContentSizeAndPicksThePixels) {
  // The rect counts from the picture's top left, so this is the right half: green over white. With
  // the anchor at 0 it fills rows 760 to 799.
  Sprite* s = Sprite::create("quarters.png", Rect(20, 0, 20, 40));
  EXPECT_EQ(s->getContentSize(), Size(20, 40));
  s->setAnchorPoint({0, 0});
  drawAlone(s);
  EXPECT_EQ(probe.pixel(10, 770), kGreen);
  EXPECT_EQ(probe.pixel(10, 790), kWhite);
  EXPECT_EQ(probe.pixel(23, 790), kClear);
  // The bottom left quarter. The sprite is now half as high and fills rows 780 to 799.
  s->setTextureRect(Rect(0, 20, 20, 20));
  EXPECT_EQ(s->getContentSize(), Size(20, 20));
  drawAlone(s);
  EXPECT_EQ(probe.pixel(10, 790), kBlue);
}

TEST_F(SpriteTest, FlipsMirrorTheImage) {
  struct Case {
    bool flipX, flipY;
    Color4B topLeft;
  };
  Sprite* s = Sprite::create("quarters.png");
  s->setAnchorPoint({0, 0});
  for (const Case& c : {Case{false, false, kRed}, Case{true, false, kGreen},
                        Case{false, true, kBlue}, Case{true, true, kWhite}}) {
    // Both flips are set for each case, since the sprite is shared and keeps the last ones.
    s->setFlippedX(c.flipX);
    s->setFlippedY(c.flipY);
    drawAlone(s);
    EXPECT_EQ(probe.pixel(10, 770), c.topLeft) << c.flipX << c.flipY;
  }
}

TEST_F(SpriteTest, ScaleAndRotationComeFromTheNode) {
  Sprite* s = Sprite::create("quarters.png");
  s->setPosition(240, 400);
  s->setScale(2);
  s->setRotation(90);
  drawAlone(s);
  // 80 x 80 around (240, 400), turned clockwise: red is now at the top right.
  EXPECT_EQ(probe.pixel(260, 380), kRed);
  EXPECT_EQ(probe.pixel(260, 420), kGreen);
  EXPECT_EQ(probe.pixel(220, 380), kBlue);
  EXPECT_EQ(probe.pixel(283, 400), kClear);
}

TEST_F(SpriteTest, DrawsWithDisplayedColourAndOpacity) {
  Node* parent = Node::create();
  Sprite* s = Sprite::create("white.png");
  s->setAnchorPoint({0, 0});
  parent->addChild(s);
  s->setColor({255, 0, 0});
  drawAlone(parent);
  EXPECT_EQ(probe.pixel(4, 796), kRed);

  s->setColor({255, 255, 255});
  parent->setOpacity(128);
  drawAlone(parent);
  EXPECT_EQ(probe.pixel(4, 796), kWhite) << "opacity does not cascade unless asked";

  parent->setCascadeOpacityEnabled(true);
  drawAlone(parent);
  // White at opacity 128 over the clear colour gives about 128 a channel; the tolerance allows for
  // rounding in the blend.
  EXPECT_TRUE(nearColour(probe.pixel(4, 796), {128, 128, 128, 255})) << probe.pixel(4, 796);

  s->setOpacity(0);
  drawAlone(parent);
  EXPECT_EQ(probe.pixel(4, 796), kClear);
}

TEST_F(SpriteTest, InvisibleSpritesAndAdditiveBlend) {
  Node* root = Node::create();
  Sprite* under = Sprite::create("white.png");
  under->setAnchorPoint({0, 0});
  under->setColor({0, 0, 255});
  Sprite* over = Sprite::create("white.png");
  over->setAnchorPoint({0, 0});
  over->setColor({255, 0, 0});
  over->setBlendFunc(BlendFunc::ADDITIVE);
  root->addChild(under);
  root->addChild(over);
  drawAlone(root);
  // Red added to blue keeps both, where plain blending of an opaque red would leave only red.
  EXPECT_EQ(probe.pixel(4, 796), Color4B(255, 0, 255, 255));
  over->setVisible(false);
  drawAlone(root);
  EXPECT_EQ(probe.pixel(4, 796), kBlue);
}

TEST_F(SpriteTest, SpriteFramesComeFromTheCacheOrTheFile) {
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  SpriteFrame* frame = cache->getSpriteFrameByName("quarters.png");
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->getRect(), Rect(0, 0, 40, 40));
  // The frame made from the file stays in the cache under its name.
  EXPECT_EQ(cache->getSpriteFrameByName("quarters.png"), frame);
  EXPECT_EQ(cache->getSpriteFrameByName("missing.png"), nullptr);

  SpriteFrame* corner = SpriteFrame::createWithTexture(frame->getTexture(), Rect(0, 0, 20, 20));
  cache->addSpriteFrame(corner, "corner");
  Sprite* s = Sprite::createWithSpriteFrameName("corner");
  EXPECT_EQ(s->getSpriteFrame(), corner);
  EXPECT_EQ(s->getContentSize(), Size(20, 20));
  s->setSpriteFrame(frame);
  EXPECT_EQ(s->getContentSize(), Size(40, 40));
  s->setSpriteFrame(nullptr);
  // A null frame is ignored instead of emptying the sprite.
  EXPECT_EQ(s->getSpriteFrame(), frame);

  // Frames and sprites keep their texture alive after the caches let go.
  s->retain();
  // The pool is emptied too, or its pending references could keep the frame and texture alive and
  // hide that the sprite holds none.
  engine::AutoreleasePool::getInstance().clear();
  cache->removeSpriteFrames();
  engine::TextureCache::getInstance()->removeAllTextures();
  s->setAnchorPoint({0, 0});
  drawAlone(s);
  EXPECT_EQ(probe.pixel(10, 770), kRed);
  // Balances the retain above, as the pool no longer holds the sprite.
  s->release();
}

TEST_F(SpriteTest, SpriteFromTextureShowsAllOfIt) {
  engine::Texture2D* t = engine::TextureCache::getInstance()->addImageFromPixels(
      "generated", 6, 3, solidPixels(6, 3, kGreen));
  Sprite* s = Sprite::createWithTexture(t);
  EXPECT_EQ(s->getTexture(), t);
  EXPECT_EQ(s->getSpriteFrame(), nullptr);
  EXPECT_EQ(s->getContentSize(), Size(6, 3));
}

}  // namespace
