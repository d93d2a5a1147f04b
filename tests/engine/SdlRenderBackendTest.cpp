/*
 * Draws with the SDL backend and reads the pixels back to check them. Some tests go through
 * RenderProbe's renderer, whose design space is 480 x 800 with y upwards; others hand vertices
 * straight to the backend in pixels with y downwards. A probe made without a size has 240 x 400
 * pixels, half the design, while RenderProbe(480, 800) gives one pixel per point. Several tests
 * compare two drawing paths that must show the same image. Textures are left to the autorelease
 * pool unless a test retains them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/RenderProbe.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::SdlRenderBackend;
using engine::Size;
using engine::Texture2D;
using engine::Vec2;
using engine::Vertex;

namespace {

const AffineTransform kIdentity = AffineTransform::identity();

class SdlRenderBackendTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

  // A texture that only this test holds.
  static Texture2D* ownedTexture(const Color4B& colour) {
    Texture2D* t = Texture2D::createWithPixels(4, 4, solidPixels(4, 4, colour));
    // Retained before the pool is cleared: the pool then drops its reference and the test's own is
    // the only one left, so a later release() frees the texture at once. In the other order the
    // clear would already free it.
    t->retain();
    engine::AutoreleasePool::getInstance().clear();
    return t;
  }
};

TEST_F(SdlRenderBackendTest, SoftwareSurfaceHasTheAskedSize) {
  auto backend = SdlRenderBackend::createSoftware();
  ASSERT_NE(backend, nullptr);
  EXPECT_EQ(backend->getViewSize(), Size(480, 800));
  backend->beginFrame({10, 20, 30, 255});
  backend->endFrame();
  std::vector<uint8_t> rgba;
  int w = 0;
  int h = 0;
  ASSERT_TRUE(backend->readPixels(rgba, w, h));
  EXPECT_EQ(w, 480);
  EXPECT_EQ(h, 800);
  ASSERT_EQ(rgba.size(), 480u * 800u * 4u);
  // Four bytes a pixel in the order red, green, blue, alpha: the first byte is the red of the
  // first pixel, and size - 2 is the blue of the last, so both ends of the surface must carry the
  // clear colour.
  EXPECT_EQ(rgba[0], 10);
  EXPECT_EQ(rgba[rgba.size() - 2], 30);
}

TEST_F(SdlRenderBackendTest, RefusesImpossibleSurfaces) {
  EXPECT_EQ(SdlRenderBackend::createSoftware(0, 800), nullptr);
  EXPECT_EQ(SdlRenderBackend::createSoftware(480, -1), nullptr);
  EXPECT_EQ(SdlRenderBackend::createForWindow(nullptr), nullptr);
  EXPECT_EQ(SdlRenderBackend::createForRenderer(nullptr), nullptr);
}

TEST_F(SdlRenderBackendTest, ChangedPixelsAreUploadedAgain) {
  RenderProbe probe;
  Texture2D* t = ownedTexture(kRed);
  probe.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
  // 100 design points at the origin fill pixels 0 to 50 across and 350 to 400 down, so (25, 375)
  // is the middle of the square.
  EXPECT_EQ(probe.pixel(25, 375), kRed);
  // A new revision marks the changed pixels; the second draw of the same texture must then show
  // green and not the red drawn before.
  const unsigned revision = t->getRevision();
  t->updatePixels(solidPixels(4, 4, kGreen));
  EXPECT_NE(t->getRevision(), revision);
  probe.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
  EXPECT_EQ(probe.pixel(25, 375), kGreen);
  t->release();
}

TEST_F(SdlRenderBackendTest, TextureOutlivesItsBackendAndMovesToAnother) {
  Texture2D* t = ownedTexture(kBlue);
  {
    // This scope ends the first probe while the texture lives on; the second probe must still be
    // able to draw it.
    RenderProbe first;
    first.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
    EXPECT_NE(t->getBackendHandle(first.backend()), nullptr);
  }
  RenderProbe second;
  second.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
  EXPECT_EQ(second.pixel(25, 375), kBlue);
  t->release();
}

TEST_F(SdlRenderBackendTest, TwoBackendsShareATextureInTurn) {
  RenderProbe a;
  RenderProbe b;
  Texture2D* t = ownedTexture(kGreen);
  for (int round = 0; round < 2; ++round) {
    a.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
    b.renderer().drawTexture(t, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, kWhite);
  }
  // A texture keeps a handle for one backend at a time: b drew last, so asking for a's gives null.
  // What a had drawn stays on its surface.
  EXPECT_EQ(t->getBackendHandle(a.backend()), nullptr);
  EXPECT_NE(t->getBackendHandle(b.backend()), nullptr);
  EXPECT_EQ(a.pixel(25, 375), kGreen);
  EXPECT_EQ(b.pixel(25, 375), kGreen);
  // Freed while uploaded: the backends then go without touching it.
  t->release();
}

// The copy path for rectangles must show what the triangle path shows.
TEST_F(SdlRenderBackendTest, RectangleCopiesMatchTriangles) {
  // SDL's triangles sample tiny textures coarsely; eight pixels are enough.
  Texture2D* t = Texture2D::createWithPixels(8, 8, cellPixels(8, 2, quarterColour));
  struct Case {
    const char* name;
    float degrees;
    float scaleX;
    float scaleY;
    bool flipX;
    bool flipY;
  };
  const Case cases[] = {{"plain", 0, 1, 1, false, false},
                        {"flips", 0, 1, 1, true, true},
                        {"turned", 30, 1, 1, false, false},
                        {"mirrored", 120, -1, 1, false, true},
                        {"upside", 200, 1, -1, true, false}};
  for (const Case& c : cases) {
    const float r = c.degrees * static_cast<float>(M_PI) / 180;
    // Pixel space, y down: about (240, 400), 120 pixels a side.
    const AffineTransform m{std::cos(r) * c.scaleX,
                            std::sin(r) * c.scaleX,
                            -std::sin(r) * c.scaleY,
                            std::cos(r) * c.scaleY,
                            240,
                            400};
    // A flip swaps the two ends: flipX gives u0 = 1 and u1 = 0, so the left corners take the
    // image's right edge.
    const float u0 = c.flipX ? 1 : 0, u1 = 1 - u0;
    const float v0 = c.flipY ? 1 : 0, v1 = 1 - v0;
    const Color4B tint{255, 255, 255, 200};
    // Corners run upper left, lower left, upper right, lower right, with y downwards. The six
    // vertices below split that into triangles 0 1 2 and 2 1 3.
    const Vertex corners[4] = {{m.apply({-60, -60}), tint, {u0, v0}},
                               {m.apply({-60, 60}), tint, {u0, v1}},
                               {m.apply({60, -60}), tint, {u1, v0}},
                               {m.apply({60, 60}), tint, {u1, v1}}};
    RenderProbe copy(480, 800);
    RenderProbe triangles(480, 800);
    copy.backend()->drawQuad(t, corners, BlendFunc::ALPHA);
    // Unindexed, so no backend can take the six vertices for a quad.
    const Vertex asTriangles[6] = {corners[0], corners[1], corners[2],
                                   corners[2], corners[1], corners[3]};
    triangles.backend()->drawTriangles(t, asTriangles, 6, nullptr, 0, BlendFunc::ALPHA);
    for (const Vec2& local : {Vec2(-30, -30), Vec2(30, -30), Vec2(-30, 30), Vec2(30, 30)}) {
      const Vec2 p = m.apply(local);
      const int x = static_cast<int>(p.x);
      const int y = static_cast<int>(p.y);
      // Without this, two surfaces left blank would agree and pass.
      EXPECT_FALSE(copy.pixel(x, y) == kClear) << c.name;
      EXPECT_TRUE(nearColour(copy.pixel(x, y), triangles.pixel(x, y)))
          << c.name << " at " << local.x << ", " << local.y << ": " << copy.pixel(x, y) << " vs "
          << triangles.pixel(x, y);
    }
  }
}

// Lists of quads (particles) take the copy path quad by quad: each lands where the same
// quad drawn as triangles does, in order, with its own tint and blending.
TEST_F(SdlRenderBackendTest, QuadListsDrawLikeTheirTriangles) {
  Texture2D* t = Texture2D::createWithPixels(8, 8, solidPixels(8, 8, {255, 255, 255, 255}));
  std::vector<Vertex> quads;
  std::vector<int> indices;
  const struct {
    Vec2 centre;
    float degrees;
    Color4B tint;
  } particles[] = {{{100, 100}, 0, {255, 0, 0, 255}},
                   {{110, 110}, 0, {0, 0, 255, 128}},
                   {{300, 500}, 35, {0, 255, 0, 200}}};
  for (const auto& p : particles) {
    const float r = p.degrees * static_cast<float>(M_PI) / 180;
    const AffineTransform m{std::cos(r), std::sin(r), -std::sin(r),
                            std::cos(r), p.centre.x,  p.centre.y};
    // Four vertices a quad, so the second quad starts at 4 and its indices are 4 5 6 6 5 7.
    const int base = static_cast<int>(quads.size());
    quads.push_back({m.apply({-20, -20}), p.tint, {0, 0}});
    quads.push_back({m.apply({-20, 20}), p.tint, {0, 1}});
    quads.push_back({m.apply({20, -20}), p.tint, {1, 0}});
    quads.push_back({m.apply({20, 20}), p.tint, {1, 1}});
    for (int k : {0, 1, 2, 2, 1, 3}) indices.push_back(base + k);
  }
  std::vector<Vertex> unindexed;
  for (int i : indices) unindexed.push_back(quads[static_cast<size_t>(i)]);
  RenderProbe list(480, 800);
  RenderProbe triangles(480, 800);
  list.backend()->drawTriangles(t, quads.data(), static_cast<int>(quads.size()), indices.data(),
                                static_cast<int>(indices.size()), BlendFunc::ALPHA);
  triangles.backend()->drawTriangles(t, unindexed.data(), static_cast<int>(unindexed.size()),
                                     nullptr, 0, BlendFunc::ALPHA);
  // The first alone, both overlapping (the second over the first), the turned one, outside.
  for (const Vec2& p : {Vec2(90, 90), Vec2(115, 115), Vec2(105, 105), Vec2(300, 500),
                        Vec2(300, 520), Vec2(200, 300)}) {
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    EXPECT_TRUE(nearColour(list.pixel(x, y), triangles.pixel(x, y)))
        << "at " << x << ", " << y << ": " << list.pixel(x, y) << " vs " << triangles.pixel(x, y);
  }
  // Half clear blue over opaque red: red is 255 * 127 / 255 = 127, blue 128. Drawn the other way
  // round, the opaque red would hide the blue, so this also checks the order.
  EXPECT_TRUE(nearColour(list.pixel(105, 105), {127, 0, 128, 255}, 4)) << list.pixel(105, 105);
}

// An opaque image over another is copied as it is; tinted translucent it still blends.
TEST_F(SdlRenderBackendTest, OpaqueImagesCoverAndTranslucentOnesBlend) {
  Texture2D* opaque = Texture2D::createWithPixels(4, 4, solidPixels(4, 4, {40, 80, 120, 255}));
  Texture2D* below = Texture2D::createWithPixels(4, 4, solidPixels(4, 4, {200, 200, 200, 255}));
  auto quadAt = [](float x, const Color4B& tint) {
    return std::vector<Vertex>{{{x, 100}, tint, {0, 0}},
                               {{x, 140}, tint, {0, 1}},
                               {{x + 40, 100}, tint, {1, 0}},
                               {{x + 40, 140}, tint, {1, 1}}};
  };
  RenderProbe probe(480, 800);
  for (float x : {100.0f, 200.0f})
    probe.backend()->drawQuad(below, quadAt(x, kWhite).data(), BlendFunc::ALPHA);
  probe.backend()->drawQuad(opaque, quadAt(100, kWhite).data(), BlendFunc::ALPHA);
  probe.backend()->drawQuad(opaque, quadAt(200, {255, 255, 255, 128}).data(), BlendFunc::ALPHA);
  EXPECT_EQ(probe.pixel(120, 120), Color4B(40, 80, 120, 255));
  // 128 / 255 is about one half, so each channel lands midway: 40 and 200 give 120, 80 and 200
  // give 140, 120 and 200 give 160.
  EXPECT_TRUE(nearColour(probe.pixel(220, 120), {120, 140, 160, 255}, 3)) << probe.pixel(220, 120);
}

TEST_F(SdlRenderBackendTest, LargeTurnedQuadsShowTheImageToo) {
  Texture2D* t = Texture2D::createWithPixels(8, 8, cellPixels(8, 2, quarterColour));
  for (float degrees : {90.0f, 45.0f, 180.0f, 300.0f}) {
    RenderProbe probe(480, 800);
    // 600 x 600 turned clockwise about its centre, placed at the design point (240, 400).
    // Quarter turns exactly, as a node's transform gives them.
    const float r = -degrees * static_cast<float>(M_PI) / 180;
    // The float cosine of 90 degrees comes out as a tiny number instead of 0; rounding to six
    // places brings it to 0.
    const float cs = std::round(std::cos(r) * 1e6f) / 1e6f;
    const float sn = std::round(std::sin(r) * 1e6f) / 1e6f;
    // Read from right to left: the square's centre (300, 300) goes to the origin, is turned there,
    // then moved to (240, 400).
    const AffineTransform m =
        AffineTransform{cs, sn, -sn, cs, 240, 400}.concat(AffineTransform::translation(-300, -300));
    probe.renderer().drawTexture(t, Rect(0, 0, 8, 8), Size(600, 600), m, kWhite);
    struct Sample {
      Vec2 local;
      Color4B colour;
    };
    // Each sample lies 100 points from the centre on both axes, about 141 away, so it stays on the
    // 480 wide surface at any angle although the square reaches beyond it.
    for (const Sample& s : {Sample{{200, 400}, kRed}, Sample{{400, 400}, kGreen},
                            Sample{{200, 200}, kBlue}, Sample{{400, 200}, kWhite}}) {
      const Vec2 design = m.apply(s.local);
      EXPECT_EQ(probe.pixel(static_cast<int>(design.x), static_cast<int>(800 - design.y)), s.colour)
          << degrees << " degrees at " << s.local.x << ", " << s.local.y;
    }
  }
}

// How many pixels of what was drawn so far differ from the clear colour; -1 when unreadable.
int paintedPixels(RenderProbe& probe) {
  // The frame is ended before reading, so a call changes the probe's state; a test that draws on
  // afterwards adds to the same surface.
  probe.renderer().endFrame();
  std::vector<uint8_t> rgba;
  int w = 0;
  int h = 0;
  if (!probe.backend()->readPixels(rgba, w, h)) return -1;
  int painted = 0;
  for (size_t i = 0; i < rgba.size(); i += 4)
    if (rgba[i] != kClear.r || rgba[i + 1] != kClear.g || rgba[i + 2] != kClear.b) ++painted;
  return painted;
}

TEST_F(SdlRenderBackendTest, WildCoordinatesAreSurvivedAndLaterDrawsLandAsAsked) {
  RenderProbe probe;
  Texture2D* t = Texture2D::createWithPixels(2, 2, cellPixels(2, 2, quarterColour));
  const auto drawBoth = [&](const AffineTransform& m) {
    probe.renderer().drawTexture(t, Rect(0, 0, 2, 2), Size(10, 10), m, kWhite);
    probe.renderer().drawSolidRect(Rect(0, 0, 10, 10), kRed, m);
  };
  const float nan = std::nanf("");
  // Infinity times a corner at 0 is not a number either, and times 10 it stays infinite.
  const float inf = INFINITY;
  // Corners that are not numbers have no place on the surface.
  for (const AffineTransform& m :
       {AffineTransform{nan, 0, 0, 1, 0, 0}, AffineTransform{1, 0, 0, 1, nan, nan},
        AffineTransform{inf, 0, 0, inf, 0, 0}})
    drawBoth(m);
  // Zero also means the pixels could be read, since a failed read gives -1.
  EXPECT_EQ(paintedPixels(probe), 0);
  // A colour cover far larger than the surface still covers all of it.
  probe.renderer().drawSolidRect(Rect(-1e30f, -1e30f, 2e30f, 2e30f), kBlue, kIdentity);
  EXPECT_EQ(paintedPixels(probe), 240 * 400);
  EXPECT_EQ(probe.pixel(120, 200), kBlue);

  // What these show of themselves is unspecified; they must not spoil what follows.
  for (const AffineTransform& m :
       {AffineTransform{1e30f, 0, 0, 1e30f, -1e30f, -1e30f},
        AffineTransform{1e9f, 3e8f, -3e8f, 1e9f, 0, 0}, AffineTransform{1, 0, 0, 1, 1e30f, -1e30f}})
    drawBoth(m);
  // 100 design points at (100, 100): pixels 50 to 100 across, 300 to 350 down.
  const AffineTransform placed = AffineTransform::translation(100, 100);
  struct Sample {
    int x, y;
    Color4B colour;
  };
  // Each point is the middle of a quarter: the square starts at pixel (50, 300) and quarters are
  // 25 wide, so 50 + 12 = 62 and 75 + 12 = 87.
  const Sample inside[] = {{62, 312, kRed}, {87, 312, kGreen}, {62, 337, kBlue}, {87, 337, kWhite}};
  for (int frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame == 0 ? "after the wild draws" : "the next frame");
    // The first pass draws over whatever the wild draws left; the second starts from a clear
    // surface, which the count after the loop depends on.
    if (frame == 1) probe.renderer().beginFrame(kClear);
    probe.renderer().drawTexture(t, Rect(0, 0, 2, 2), Size(100, 100), placed, kWhite);
    probe.renderer().drawSolidRect(Rect(300, 500, 100, 100), kGreen, kIdentity);
    for (const Sample& s : inside) EXPECT_EQ(probe.pixel(s.x, s.y), s.colour) << s.x << ", " << s.y;
    EXPECT_EQ(probe.pixel(175, 125), kGreen);
  }
  EXPECT_EQ(paintedPixels(probe), 50 * 50 * 2);
}

TEST_F(SdlRenderBackendTest, QuadsWithMixedCornerColoursBlendAcross) {
  RenderProbe probe(480, 800);
  const Vertex corners[4] = {
      {{0, 0}, kRed, {}}, {{0, 100}, kRed, {}}, {{100, 0}, kBlue, {}}, {{100, 100}, kBlue, {}}};
  // With no texture the corner colours alone are drawn. At x = 5 red is about 241 and blue 14; at
  // x = 95 it is roughly the reverse.
  probe.backend()->drawQuad(nullptr, corners, BlendFunc::ALPHA);
  const Color4B left = probe.pixel(5, 50);
  const Color4B right = probe.pixel(95, 50);
  EXPECT_GT(left.r, 200);
  EXPECT_LT(left.b, 55);
  EXPECT_GT(right.b, 200);
  EXPECT_LT(right.r, 55);
}

TEST(Texture2DTest, RejectsPixelsThatDoNotFit) {
  EXPECT_EQ(Texture2D::createWithPixels(0, 1, {}), nullptr);
  EXPECT_EQ(Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(15)), nullptr);
  Texture2D* t = Texture2D::createWithPixels(2, 1, std::vector<uint8_t>(8, 7));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getContentSize(), Size(2, 1));
  // 4 bytes do not fit the 8 of a 2 x 1 texture, so the update is refused whole: the revision
  // stays 0 and the old pixels stay.
  t->updatePixels(std::vector<uint8_t>(4, 9));
  EXPECT_EQ(t->getRevision(), 0u);
  EXPECT_EQ(t->getPixels()[0], 7);
  // A plain TEST has no fixture to clear the pool for it.
  engine::AutoreleasePool::getInstance().clear();
}

}  // namespace
