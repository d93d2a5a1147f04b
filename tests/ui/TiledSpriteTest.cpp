/*
 * Checks a sprite that keeps several images as numbered frames and shows one at a time. SetUp
 * writes three solid PNGs and makes their folder the resource root, so that the bare names passed
 * to create can be found. The third image differs in size, which lets a test tell from the content
 * size which frame is showing.
 */
#include <gtest/gtest.h>

#include "engine/platform/FileUtils.h"
#include "engine/scene/SpriteFrame.h"
#include "tests/support/RunningSceneFixture.h"
#include "tests/support/TestImages.h"
#include "ui/TiledSprite.h"

namespace {

using selvo::testing::TempFolder;
using selvo::testing::writeSolidPng;

class TiledSpriteTest : public RunningSceneFixture {
 protected:
  void SetUp() override {
    RunningSceneFixture::SetUp();
    ASSERT_TRUE(writeSolidPng(folder.file("a.png"), 42, 18, {255, 0, 0, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("b.png"), 42, 18, {0, 255, 0, 255}));
    ASSERT_TRUE(writeSolidPng(folder.file("c.png"), 30, 30, {0, 0, 255, 255}));
    engine::FileUtils::getInstance()->setResourceRoot(folder.path());
  }
  void TearDown() override {
    RunningSceneFixture::TearDown();
    engine::FileUtils::destroyInstance();
  }
  TempFolder folder;
};

TEST_F(TiledSpriteTest, ShowsFrameZeroAfterCreation) {
  TiledSprite* s = TiledSprite::create("a.png", "missing.png", "b.png", "c.png", nullptr);
  ASSERT_NE(s, nullptr);
  // Four names, one without a file: the missing one takes no index.
  EXPECT_EQ(s->getCount(), 3);
  EXPECT_EQ(s->getTileIndex(), 0);
  EXPECT_EQ(s->getContentSize(), engine::Size(42, 18));
}

TEST_F(TiledSpriteTest, OutOfRangeIndicesShowFrameZero) {
  TiledSprite* s = TiledSprite::create("a.png", "b.png", "c.png", nullptr);
  struct Case {
    int index;
    int shown;
  };
  // With three frames 0 to 2 are valid. 3 and 100 each follow a non-zero frame, so falling back to
  // 0 is a real change.
  for (const Case& c : {Case{2, 2}, Case{3, 0}, Case{-1, 0}, Case{1, 1}, Case{100, 0}}) {
    s->setTileIndex(c.index);
    EXPECT_EQ(s->getTileIndex(), c.shown) << "index " << c.index;
  }
  s->setTileIndex(2);
  EXPECT_EQ(s->getContentSize(), engine::Size(30, 30));
}

TEST_F(TiledSpriteTest, WithoutFramesNothingChanges) {
  TiledSprite* s = TiledSprite::create("missing.png", "gone.png", nullptr);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getCount(), 0);
  s->setTileIndex(1);
  EXPECT_EQ(s->getTileIndex(), 0);
  EXPECT_EQ(s->getTexture(), nullptr);
}

TEST_F(TiledSpriteTest, RectIsCentredWhateverTheAnchor) {
  TiledSprite* s = TiledSprite::create("a.png", nullptr);
  s->setAnchorPoint({0, 0});
  const engine::Rect r = s->rect();
  // Half the size, negated: -42 / 2 = -21 and -18 / 2 = -9.
  EXPECT_EQ(r.origin, engine::Vec2(-21, -9));
  EXPECT_EQ(r.size, engine::Size(42, 18));
}

}  // namespace
