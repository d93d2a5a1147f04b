/*
 * Draws shapes through the renderer onto a 240 x 400 pixel surface and reads single pixels back to
 * see where they landed. Design space has y up and the surface has y down, so with a 480 x 800
 * design area the point (x, y) shows at pixel (x / 2, 400 - y / 2); the expected pixels are worked
 * out that way. The fixture hands over a frame that has already begun, and loops over several
 * cases begin a new one per case. Reading a pixel ends the frame first, so drawing has to come
 * before the check. Textures belong to the autorelease pool, which is emptied when a test is over.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "tests/engine/RenderProbe.h"

using engine::AffineTransform;
using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::Renderer;
using engine::Size;
using engine::Texture2D;
using engine::Vec2;
using engine::Vertex;

namespace {

const AffineTransform kIdentity = AffineTransform::identity();

class RendererTest : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so pooled textures are let go while the
  // probe's backend still exists.
  void TearDown() override { engine::AutoreleasePool::getInstance().clear(); }

  // A 2 x 2 texture of the four quarter colours.
  Texture2D* quarters() {
    // With two cells across a two-pixel image each cell is one pixel, so a pixel's position alone
    // decides its colour. The pool owns the result and tests must not release it.
    return Texture2D::createWithPixels(2, 2, cellPixels(2, 2, quarterColour));
  }

  RenderProbe probe;
  // Has to stay below probe: members are initialised in declaration order, and this one calls into
  // probe.
  Renderer& renderer = probe.renderer();
};

TEST_F(RendererTest, MapsDesignPointsWithExactFitAndYFlipped) {
  struct Case {
    Vec2 design;
    Vec2 pixel;
  };
  // Both axes are scaled on their own. For (100, 200), x is 100 * 240 / 480 = 50 and y is 400 -
  // 200 * 400 / 800 = 300.
  for (const Case& c : {Case{{0, 0}, {0, 400}}, Case{{480, 800}, {240, 0}},
                        Case{{100, 200}, {50, 300}}, Case{{480, 0}, {240, 400}}}) {
    EXPECT_EQ(renderer.toView(c.design), c.pixel) << c.design.x << ", " << c.design.y;
  }
  // Halving only the design width makes x one to one, while y is still halved: 240 stays 240 and
  // 400 becomes 400 - 200 = 200.
  renderer.setDesignSize({240, 800});
  EXPECT_EQ(renderer.toView({240, 400}), Vec2(240, 200));
  // A size with a zero side is refused as a whole, so the height of 100 is not taken over either.
  renderer.setDesignSize({0, 100});
  EXPECT_EQ(renderer.getDesignSize(), Size(240, 800));
}

TEST_F(RendererTest, SolidRectCoversItsHalvedPixels) {
  renderer.drawSolidRect(Rect(100, 100, 200, 100), kRed, kIdentity);
  // Design x 100..300, y 100..200 are pixels x 50..150, y 300..350.
  EXPECT_EQ(probe.pixel(51, 301), kRed);
  // Samples sit a pixel or so inside the corners, which keeps the result independent of how the
  // edge itself is rounded.
  EXPECT_EQ(probe.pixel(149, 349), kRed);
  EXPECT_EQ(probe.pixel(100, 325), kRed);
  // One sample beyond each of the four sides: left, right, top and bottom.
  EXPECT_EQ(probe.pixel(48, 325), kClear);
  EXPECT_EQ(probe.pixel(152, 325), kClear);
  EXPECT_EQ(probe.pixel(100, 298), kClear);
  EXPECT_EQ(probe.pixel(100, 352), kClear);
}

TEST_F(RendererTest, SolidRectFollowsTheTransform) {
  // The square moves to design x 200..240, y 400..440, which is pixels x 100..120, y 180..200. The
  // first sample is its centre and the second lies left of it.
  renderer.drawSolidRect(Rect(0, 0, 40, 40), kGreen, AffineTransform::translation(200, 400));
  EXPECT_EQ(probe.pixel(110, 190), kGreen);
  EXPECT_EQ(probe.pixel(90, 190), kClear);
}

// Which colour shows in each quarter of a 200 x 200 point quad at design (100, 100), read
// as pixels: top left, top right, bottom left, bottom right.
struct QuadCase {
  // Printed when a check fails, since all cases share the same lines.
  const char* name;
  // Takes the quad's own 0..200 coordinates, with the origin at its lower left, to design space.
  AffineTransform transform;
  // Flips mirror the image inside the quad and leave the quad where it is.
  bool flipX;
  bool flipY;
  Color4B topLeft, topRight, bottomLeft, bottomRight;
};

// A transform {a, b, c, d, tx, ty} takes (x, y) to (a * x + c * y + tx, b * x + d * y + ty). For
// "rotate 90" the red image corner at (0, 200) goes to (200 + 100, 0 + 300) = (300, 300), so red
// shows at the top right. In "rotate 90 flip x" the image is mirrored first and turned afterwards;
// the other order would put red at the top left.
TEST_F(RendererTest, TexturedQuadShowsTheImageTurnedAndMirrored) {
  // Rotations are clockwise about the quad's centre (200, 200).
  const QuadCase cases[] = {
      {"plain", AffineTransform::translation(100, 100), false, false, kRed, kGreen, kBlue, kWhite},
      {"flip x", AffineTransform::translation(100, 100), true, false, kGreen, kRed, kWhite, kBlue},
      {"flip y", AffineTransform::translation(100, 100), false, true, kBlue, kWhite, kRed, kGreen},
      {"flip both", AffineTransform::translation(100, 100), true, true, kWhite, kBlue, kGreen,
       kRed},
      {"mirror x", {-1, 0, 0, 1, 300, 100}, false, false, kGreen, kRed, kWhite, kBlue},
      {"mirror y", {1, 0, 0, -1, 100, 300}, false, false, kBlue, kWhite, kRed, kGreen},
      {"rotate 90", {0, -1, 1, 0, 100, 300}, false, false, kBlue, kRed, kWhite, kGreen},
      {"rotate 180", {-1, 0, 0, -1, 300, 300}, false, false, kWhite, kBlue, kGreen, kRed},
      {"rotate 270", {0, 1, -1, 0, 300, 100}, false, false, kGreen, kWhite, kRed, kBlue},
      {"rotate 90 flip x", {0, -1, 1, 0, 100, 300}, true, false, kWhite, kGreen, kBlue, kRed},
  };
  Texture2D* texture = quarters();
  for (const QuadCase& c : cases) {
    // Wipes the previous case, without which the check for the clear colour could see old pixels.
    renderer.beginFrame(kClear);
    renderer.drawTexture(texture, Rect(0, 0, 2, 2), Size(200, 200), c.transform, kWhite, c.flipX,
                         c.flipY);
    // Quarter centres: design (150, 250), (250, 250), (150, 150), (250, 150).
    EXPECT_EQ(probe.pixel(75, 275), c.topLeft) << c.name;
    EXPECT_EQ(probe.pixel(125, 275), c.topRight) << c.name;
    EXPECT_EQ(probe.pixel(75, 325), c.bottomLeft) << c.name;
    EXPECT_EQ(probe.pixel(125, 325), c.bottomRight) << c.name;
    // The quad's left edge is at pixel x 50, so this catches a transform that turns the image
    // correctly but shifts the quad.
    EXPECT_EQ(probe.pixel(45, 325), kClear) << c.name;
  }
}

TEST_F(RendererTest, TextureRectPicksPixelsFromTheTopLeft) {
  Texture2D* texture = quarters();
  struct Case {
    // In image pixels with y pointing down, unlike design coordinates: {0, 1, 1, 1} is the
    // lower-left pixel, which is blue.
    Rect texRect;
    Color4B shown;
  };
  for (const Case& c : {Case{{0, 0, 1, 1}, kRed}, Case{{1, 0, 1, 1}, kGreen},
                        Case{{0, 1, 1, 1}, kBlue}, Case{{1, 1, 1, 1}, kWhite}}) {
    renderer.beginFrame(kClear);
    // One image pixel is stretched over pixels x 0..50, y 350..400. The check reads the middle,
    // away from any filtering at the edges.
    renderer.drawTexture(texture, c.texRect, Size(100, 100), kIdentity, kWhite);
    EXPECT_EQ(probe.pixel(25, 375), c.shown);
  }
}

TEST_F(RendererTest, ColourTintsAndOpacityBlends) {
  // On white the tint comes out unchanged, so the pixel shows the colour argument itself.
  Texture2D* white = Texture2D::createWithPixels(4, 4, solidPixels(4, 4, kWhite));
  // The three quads stand at pixels x 0..50, 100..150 and 150..200, so they do not overlap and one
  // read-back serves them all.
  renderer.drawTexture(white, Rect(0, 0, 4, 4), Size(100, 100), kIdentity, {255, 0, 0, 255});
  renderer.drawTexture(white, Rect(0, 0, 4, 4), Size(100, 100),
                       AffineTransform::translation(200, 0), {255, 255, 255, 128});
  renderer.drawTexture(white, Rect(0, 0, 4, 4), Size(100, 100),
                       AffineTransform::translation(300, 0), {255, 255, 255, 0});
  EXPECT_EQ(probe.pixel(25, 375), kRed);
  // Half opacity over black gives 255 * 128 / 255 = 128. The blend may round differently, hence
  // the tolerance.
  EXPECT_TRUE(nearColour(probe.pixel(125, 375), {128, 128, 128, 255})) << probe.pixel(125, 375);
  EXPECT_EQ(probe.pixel(175, 375), kClear);
}

TEST_F(RendererTest, TextureAlphaBlendsOverWhatIsBelow) {
  // Here the alpha is in the image and the tint is opaque. Red keeps 255 * 128 / 255 = 128 and the
  // blue below keeps 255 * 127 / 255 = 127.
  Texture2D* halfRed = Texture2D::createWithPixels(2, 2, solidPixels(2, 2, {255, 0, 0, 128}));
  renderer.drawSolidRect(Rect(0, 0, 200, 200), kBlue, kIdentity);
  renderer.drawTexture(halfRed, Rect(0, 0, 2, 2), Size(100, 100), kIdentity, kWhite);
  EXPECT_TRUE(nearColour(probe.pixel(25, 375), {128, 0, 127, 255})) << probe.pixel(25, 375);
}

TEST_F(RendererTest, AdditiveBlendAddsColours) {
  Texture2D* red = Texture2D::createWithPixels(2, 2, solidPixels(2, 2, kRed));
  renderer.drawSolidRect(Rect(0, 0, 200, 200), kBlue, kIdentity);
  // The two false values are the flips, spelled out to reach the blend argument. Red is added to
  // the blue below instead of replacing it, which gives magenta.
  renderer.drawTexture(red, Rect(0, 0, 2, 2), Size(100, 100), kIdentity, kWhite, false, false,
                       BlendFunc::ADDITIVE);
  EXPECT_EQ(probe.pixel(25, 375), Color4B(255, 0, 255, 255));
}

TEST_F(RendererTest, TrianglesMapNodeSpaceAndInterpolateColours) {
  const std::vector<Vertex> vertices = {
      {{0, 0}, kRed, {}}, {{100, 0}, kRed, {}}, {{0, 100}, kRed, {}}, {{100, 100}, kRed, {}}};
  // Without a texture the vertex colours are used alone. Indices 0, 1, 2 make the lower-left half
  // of the square; pixel (55, 345) is design (110, 110), near its right angle, and (95, 305) is
  // design (190, 190), beyond the slanted side.
  renderer.drawTriangles(nullptr, vertices, {0, 1, 2}, AffineTransform::translation(100, 100));
  EXPECT_EQ(probe.pixel(55, 345), kRed);
  // The other half of the square was not part of the list.
  EXPECT_EQ(probe.pixel(95, 305), kClear);
  // Out-of-range indices draw nothing rather than reading past the vertices.
  renderer.drawTriangles(nullptr, vertices, {0, 1, 9}, kIdentity);
  // This is design (10, 10), which the triangle would cover if its last index were 2. One bad
  // index drops the triangle although the other two are valid.
  EXPECT_EQ(probe.pixel(5, 395), kClear);
}

TEST_F(RendererTest, ConvexPolygonIsFilled) {
  const Vec2 hexagon[] = {{200, 100}, {300, 100}, {350, 200}, {300, 300}, {200, 300}, {150, 200}};
  // The tips at design x 150 and 350 are pixels x 75 and 175 in row 300, so the samples at 80 and
  // 170 test the fill close to both ends.
  renderer.drawSolidPolygon(hexagon, 6, kGreen, kIdentity);
  EXPECT_EQ(probe.pixel(125, 300), kGreen);
  EXPECT_EQ(probe.pixel(80, 300), kGreen);
  EXPECT_EQ(probe.pixel(170, 300), kGreen);
  // Just below the bottom edge, which is pixel row 350.
  EXPECT_EQ(probe.pixel(78, 352), kClear);
}

TEST_F(RendererTest, PolyLineIsAsWideAsAskedInPixels) {
  const Vec2 points[] = {{40, 400}, {440, 400}, {440, 600}};
  // The points are in design units but the width of 4 is in pixels. Design y 400 is pixel row 200,
  // with two pixels on either side.
  renderer.drawPolyLine(points, 3, false, kWhite, 4, kIdentity);
  // The horizontal part covers pixel rows 198..201.
  EXPECT_EQ(probe.pixel(120, 199), kWhite);
  EXPECT_EQ(probe.pixel(120, 200), kWhite);
  EXPECT_EQ(probe.pixel(120, 196), kClear);
  EXPECT_EQ(probe.pixel(120, 203), kClear);
  // On the upright segment, which runs at pixel x 220 from row 200 up to row 100.
  EXPECT_EQ(probe.pixel(220, 150), kWhite);
  // Open: no segment back to the start, which would cross design (240, 500).
  EXPECT_EQ(probe.pixel(120, 150), kClear);
}

TEST_F(RendererTest, CirclesAreOutlinedOrFilled) {
  // The radius is scaled with the design area, 100 points becoming 50 pixels, whereas the line
  // width is already in pixels.
  renderer.drawCircle({240, 400}, 100, kWhite, 3, kIdentity);
  renderer.drawSolidCircle({240, 150}, 100, kRed, kIdentity);
  // Outline: radius 50 pixels around (120, 200).
  EXPECT_EQ(probe.pixel(120, 200), kClear);
  EXPECT_EQ(probe.pixel(170, 200), kWhite);
  EXPECT_EQ(probe.pixel(120, 150), kWhite);
  EXPECT_EQ(probe.pixel(120, 250), kWhite);
  // Filled disc around (120, 325).
  EXPECT_EQ(probe.pixel(120, 325), kRed);
  EXPECT_EQ(probe.pixel(160, 325), kRed);
  EXPECT_EQ(probe.pixel(120, 373), kRed);
  // Lies 38 pixels right of and 38 below the centre, about 54 away, so it is outside the disc yet
  // inside its bounding square.
  EXPECT_EQ(probe.pixel(158, 363), kClear);
}

TEST_F(RendererTest, ClipsNestByIntersection) {
  renderer.pushClip(Rect(120, 0, 240, 800));
  // Reaches above the design area, up to y 1200, which is allowed: only the overlap counts.
  renderer.pushClip(Rect(0, 400, 480, 800));
  renderer.drawSolidRect(Rect(0, 0, 480, 800), kRed, kIdentity);
  renderer.popClip();
  // This strip lies entirely outside the inner clip, so it shows only if the pop brought the outer
  // clip back.
  renderer.drawSolidRect(Rect(0, 0, 480, 100), kGreen, kIdentity);
  renderer.popClip();
  renderer.drawSolidRect(Rect(0, 700, 480, 100), kBlue, kIdentity);
  // Red only where both clips overlap: pixels x 60..180, y 0..200.
  EXPECT_EQ(probe.pixel(120, 100), kRed);
  EXPECT_EQ(probe.pixel(30, 100), kClear);
  EXPECT_EQ(probe.pixel(200, 100), kClear);
  EXPECT_EQ(probe.pixel(120, 300), kClear);
  // Green inside the outer clip only.
  EXPECT_EQ(probe.pixel(90, 390), kGreen);
  EXPECT_EQ(probe.pixel(30, 390), kClear);
  EXPECT_EQ(probe.pixel(200, 390), kClear);
  // Blue after both are gone.
  EXPECT_EQ(probe.pixel(10, 20), kBlue);
}

TEST_F(RendererTest, DisjointClipsDrawNothing) {
  renderer.pushClip(Rect(0, 0, 100, 100));
  renderer.pushClip(Rect(200, 200, 100, 100));
  // The samples are the middles of the two clips. An empty overlap must hide everything and not be
  // taken for having no clip.
  renderer.drawSolidRect(Rect(0, 0, 480, 800), kRed, kIdentity);
  EXPECT_EQ(probe.pixel(25, 375), kClear);
  EXPECT_EQ(probe.pixel(125, 275), kClear);
  // Reading pixels has ended the frame but kept the clip stack, so the first clip still limits the
  // green rectangle.
  renderer.popClip();
  renderer.drawSolidRect(Rect(0, 0, 480, 800), kGreen, kIdentity);
  EXPECT_EQ(probe.pixel(25, 375), kGreen);
  EXPECT_EQ(probe.pixel(125, 275), kClear);
}

TEST_F(RendererTest, FrameStartClearsAndDropsClips) {
  // Left without a matching pop, since beginFrame drops it. It covers only pixels x 0..5, y
  // 395..400, so the red square below would be invisible if it survived.
  renderer.pushClip(Rect(0, 0, 10, 10));
  renderer.beginFrame(kBlue);
  // Zero alpha over the whole surface must leave the blue clear colour as it is.
  renderer.drawSolidRect(Rect(0, 0, 480, 800), Color4B(255, 0, 0, 0), kIdentity);
  renderer.drawSolidRect(Rect(200, 200, 10, 10), kRed, kIdentity);
  EXPECT_EQ(probe.pixel(200, 100), kBlue);
  EXPECT_EQ(probe.pixel(102, 297), kRed);
}

TEST_F(RendererTest, MatrixStackKeepsItsBase) {
  // Popping a fresh stack is ignored, so there is a matrix to read at any time.
  renderer.popMatrix();
  EXPECT_EQ(renderer.getMatrix(), kIdentity);
  renderer.pushMatrix(AffineTransform::translation(5, 6));
  EXPECT_EQ(renderer.getMatrix(), AffineTransform::translation(5, 6));
  renderer.popMatrix();
  EXPECT_EQ(renderer.getMatrix(), kIdentity);
}

// The arguments are valid, so the lack of a backend is the only reason for drawing nothing.
TEST(RendererWithoutBackend, EveryCallIsHarmless) {
  Renderer renderer;
  EXPECT_FALSE(renderer.isActive());
  const Vec2 points[] = {{0, 0}, {10, 0}, {10, 10}};
  Texture2D* texture = Texture2D::createWithPixels(1, 1, {1, 2, 3, 4});
  renderer.beginFrame(kClear);
  renderer.drawTexture(texture, Rect(0, 0, 1, 1), Size(10, 10), kIdentity, kWhite);
  renderer.drawTriangles(nullptr, {{}, {}, {}}, {0, 1, 2}, kIdentity);
  renderer.drawSolidRect(Rect(0, 0, 5, 5), kRed, kIdentity);
  renderer.drawSolidPolygon(points, 3, kRed, kIdentity);
  renderer.drawPolyLine(points, 3, true, kRed, 2, kIdentity);
  renderer.drawCircle({1, 1}, 5, kRed, 1, kIdentity);
  renderer.drawSolidCircle({1, 1}, 5, kRed, kIdentity);
  renderer.pushClip(Rect(0, 0, 1, 1));
  renderer.popClip();
  renderer.endFrame();
  // Mapping still works with no surface: y is flipped within a height of 800.
  EXPECT_EQ(renderer.toView({0, 0}), Vec2(0, 800));
  // There is no fixture here to empty the pool.
  engine::AutoreleasePool::getInstance().clear();
}

TEST_F(RendererTest, BadInputDrawsNothing) {
  // A filled triangle of these points would cover design (20, 20), which is pixel (10, 390), the
  // one read at the end.
  const Vec2 points[] = {{0, 0}, {480, 0}, {0, 800}};
  renderer.drawTexture(nullptr, Rect(0, 0, 1, 1), Size(480, 800), kIdentity, kWhite);
  renderer.drawTexture(quarters(), Rect(0, 0, 2, 2), Size(0, 800), kIdentity, kWhite);
  renderer.drawSolidPolygon(nullptr, 3, kRed, kIdentity);
  // Two points enclose no area, just as one point below makes no line even when closed.
  renderer.drawSolidPolygon(points, 2, kRed, kIdentity);
  renderer.drawPolyLine(points, 1, true, kRed, 2, kIdentity);
  renderer.drawCircle({240, 400}, -5, kRed, 2, kIdentity);
  renderer.drawTriangles(nullptr, {{}, {}}, {}, kIdentity);
  // An unmatched pop is ignored too.
  renderer.popClip();
  EXPECT_EQ(probe.pixel(10, 390), kClear);
}

}  // namespace
