/*
 * Checks how a view maps between frame pixels, measured from the top left with y downwards, and
 * design points, measured from the bottom left with y upwards. The three parameterised suites
 * build a view over a 480 x 800 design area with makeView, then compare scales, visible area and
 * points converted in both directions with precomputed values. A plain test checks that empty
 * sizes change nothing. The last test hands a view to the Director and follows raw touch and key
 * calls to listeners on the dispatcher. The mapping tests share one view pointer, set by makeView
 * and given up in TearDown.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/event/EventListener.h"
#include "engine/event/Touch.h"
#include "engine/platform/GLView.h"
#include "tests/support/RunningSceneFixture.h"

namespace {

using namespace engine;

// Scales and sizes come from float divisions such as 1920 / 2.25, which have no exact result, so
// values are compared within a thousandth.
constexpr float kTolerance = 1e-3f;

void expectNear(const Vec2& actual, const Vec2& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
}

// Each test on this fixture must call makeView exactly once: TearDown releases the view without a
// null check, and a second call would overwrite the pointer while the first view is still
// retained.
class GLViewTest : public ::testing::Test {
 protected:
  void TearDown() override {
    view->release();
    AutoreleasePool::getInstance().clear();
  }

  GLView* makeView(float frameW, float frameH, ResolutionPolicy policy) {
    view = GLView::create("test");
    // This reference belongs to the fixture and keeps the view alive for the whole test body;
    // TearDown pairs it with release before it empties the autorelease pool.
    view->retain();
    view->setFrameSize(frameW, frameH);
    view->setDesignResolutionSize(480, 800, policy);
    return view;
  }

  GLView* view = nullptr;
};

// One point in both coordinate systems, so that a single entry can check viewToDesign and its
// inverse designToView.
struct Corner {
  Vec2 pixel;
  Vec2 design;
};

struct ExactFitCase {
  const char* name;
  float width, height;
  ResolutionPolicy policy;
  // GoogleTest finds this function by argument lookup and prints the case's name in its messages;
  // without it a struct is shown as raw bytes.
  friend void PrintTo(const ExactFitCase& c, std::ostream* out) { *out << c.name; }
};

class GLViewExactFitTest : public GLViewTest, public ::testing::WithParamInterface<ExactFitCase> {};

TEST_P(GLViewExactFitTest, MapsTheFrameCornersOntoTheDesignCorners) {
  const ExactFitCase& c = GetParam();
  makeView(c.width, c.height, c.policy);
  // The axes scale independently: a 1080 x 1920 frame gives 1080 / 480 = 2.25 across and 1920 /
  // 800 = 2.4 down.
  EXPECT_NEAR(view->getScaleX(), c.width / 480, kTolerance);
  EXPECT_NEAR(view->getScaleY(), c.height / 800, kTolerance);
  EXPECT_EQ(view->getVisibleSize(), Size(480, 800));
  EXPECT_EQ(view->getVisibleOrigin(), Vec2(0, 0));
  // The y axis flips between the systems, so the frame's top left pixel (0, 0) is design (0, 800)
  // and its bottom right pixel is design (480, 0). The centre would stay put even without the
  // flip, which is why the corners are needed too.
  const std::vector<Corner> corners = {{{0, 0}, {0, 800}},
                                       {{c.width, 0}, {480, 800}},
                                       {{0, c.height}, {0, 0}},
                                       {{c.width, c.height}, {480, 0}},
                                       {{c.width / 2, c.height / 2}, {240, 400}}};
  for (const Corner& corner : corners) {
    SCOPED_TRACE(::testing::Message() << corner.pixel.x << ", " << corner.pixel.y);
    expectNear(view->viewToDesign(corner.pixel), corner.design);
    expectNear(view->designToView(corner.design), corner.pixel);
  }
}

// UNKNOWN runs with the same frame as an EXACT_FIT case and must give the same mapping. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Frames, GLViewExactFitTest,
    ::testing::Values(ExactFitCase{"Frame960x1600", 960, 1600, ResolutionPolicy::EXACT_FIT},
                      ExactFitCase{"Frame1080x1920", 1080, 1920, ResolutionPolicy::EXACT_FIT},
                      ExactFitCase{"Unknown1080x1920", 1080, 1920, ResolutionPolicy::UNKNOWN}),
    [](const ::testing::TestParamInfo<ExactFitCase>& c) { return c.param.name; });

struct UniformCase {
  const char* name;
  ResolutionPolicy policy;
  float scale;
  Size visible;
  Vec2 origin;
  // Where the design area's top-left corner lands in the frame.
  Vec2 topLeftPixel;
  friend void PrintTo(const UniformCase& c, std::ostream* out) { *out << c.name; }
};

class GLViewUniformTest : public GLViewTest, public ::testing::WithParamInterface<UniformCase> {};

// A 1080 x 1920 frame is relatively taller than the design area: fitting the width
// scales by 2.25, fitting the height by 2.4.
TEST_P(GLViewUniformTest, ScalesBothAxesAlikeAndCentresTheDesignArea) {
  const UniformCase& c = GetParam();
  makeView(1080, 1920, c.policy);
  EXPECT_NEAR(view->getScaleX(), c.scale, kTolerance);
  EXPECT_NEAR(view->getScaleY(), c.scale, kTolerance);
  // The visible size is in design points, not pixels: with a scale of 2.4 the 1080 pixel width
  // shows 1080 / 2.4 = 450 points.
  EXPECT_NEAR(view->getVisibleSize().width, c.visible.width, kTolerance);
  EXPECT_NEAR(view->getVisibleSize().height, c.visible.height, kTolerance);
  expectNear(view->getVisibleOrigin(), c.origin);
  expectNear(view->designToView({0, 800}), c.topLeftPixel);
  expectNear(view->viewToDesign(c.topLeftPixel), {0, 800});
  expectNear(view->viewToDesign({540, 960}), {240, 400});
  // The visible rectangle spans the frame unless the frame letterboxes the design area.
  if (c.policy != ResolutionPolicy::SHOW_ALL) {
    // The bottom left pixel of the frame is the visible origin. Under SHOW_ALL that pixel lies on
    // the lower bar, about 26.7 points below the design area, while the origin stays at (0, 0).
    expectNear(view->viewToDesign({0, 1920}), c.origin);
  }
}

// NO_BORDER at 2.4 draws the design area 1152 pixels wide, so 36 pixels are cut off on each side;
// 36 / 2.4 = 15 is the visible origin. SHOW_ALL at 2.25 draws it 1800 pixels high and leaves 60
// pixels above and below. FIXED_WIDTH has the same 60 pixels but counts them as visible, so its
// origin y is negative, about -26.7.
INSTANTIATE_TEST_SUITE_P(
    Policies, GLViewUniformTest,
    ::testing::Values(
        UniformCase{"ShowAll", ResolutionPolicy::SHOW_ALL, 2.25f, {480, 800}, {0, 0}, {0, 60}},
        UniformCase{"NoBorder", ResolutionPolicy::NO_BORDER, 2.4f, {450, 800}, {15, 0}, {-36, 0}},
        UniformCase{
            "FixedHeight", ResolutionPolicy::FIXED_HEIGHT, 2.4f, {450, 800}, {15, 0}, {-36, 0}},
        UniformCase{"FixedWidth",
                    ResolutionPolicy::FIXED_WIDTH,
                    2.25f,
                    {480, 1920 / 2.25f},
                    {0, (800 - 1920 / 2.25f) / 2},
                    {0, 60}}),
    [](const ::testing::TestParamInfo<UniformCase>& c) { return c.param.name; });

struct WindowCase {
  const char* name;
  Size window;
  // The design area's rectangle in the window, origin top left.
  Rect picture;
  // Where the centre of a button at design (340, 420) is drawn.
  Vec2 buttonPixel;
  // A pixel on a bar beside or above the picture; none when the window has the game's shape.
  bool hasBars;
  Vec2 barPixel;
  friend void PrintTo(const WindowCase& c, std::ostream* out) { *out << c.name; }
};

class GLViewWindowTest : public GLViewTest, public ::testing::WithParamInterface<WindowCase> {};

// A resized desktop window letterboxes the 3:5 design area: one scale, centred, and
// presses on the bars fall outside the picture.
TEST_P(GLViewWindowTest, LetterboxesTheDesignAreaAndMapsPointsThroughIt) {
  const WindowCase& c = GetParam();
  makeView(c.window.width, c.window.height, ResolutionPolicy::SHOW_ALL);
  const Rect r = view->getViewportRect();
  EXPECT_NEAR(r.origin.x, c.picture.origin.x, kTolerance);
  EXPECT_NEAR(r.origin.y, c.picture.origin.y, kTolerance);
  EXPECT_NEAR(r.size.width, c.picture.size.width, kTolerance);
  EXPECT_NEAR(r.size.height, c.picture.size.height, kTolerance);
  // Checks the 3:5 shape by cross-multiplying, which avoids a division: 300 x 500 gives 1500 on
  // both sides.
  EXPECT_NEAR(r.size.width * 5, r.size.height * 3, kTolerance);
  EXPECT_FLOAT_EQ(view->getScaleX(), view->getScaleY());

  const std::vector<Corner> points = {
      {{r.getMinX(), r.getMinY()}, {0, 800}},
      {{r.getMaxX(), r.getMinY()}, {480, 800}},
      {{r.getMinX(), r.getMaxY()}, {0, 0}},
      {{r.getMaxX(), r.getMaxY()}, {480, 0}},
      {c.buttonPixel, {340, 420}},
  };
  for (const Corner& p : points) {
    SCOPED_TRACE(::testing::Message() << p.pixel.x << ", " << p.pixel.y);
    expectNear(view->viewToDesign(p.pixel), p.design);
    expectNear(view->designToView(p.design), p.pixel);
    // The points include the right and bottom edges of the picture, so the viewport test must
    // count its edges as inside.
    EXPECT_TRUE(view->isInViewport(p.pixel));
  }
  if (c.hasBars) {
    EXPECT_FALSE(view->isInViewport(c.barPixel));
    // A pixel on a bar is still converted and not clamped to the picture. In the 640 x 800 window,
    // x = 40 lies 40 pixels left of the picture and becomes design x = -40.
    const Vec2 onBar = view->viewToDesign(c.barPixel);
    EXPECT_FALSE(onBar.x >= 0 && onBar.x <= 480 && onBar.y >= 0 && onBar.y <= 800);
  }
  EXPECT_FALSE(view->isInViewport({-1, -1}));
  EXPECT_FALSE(view->isInViewport({c.window.width + 1, c.window.height + 1}));
}

INSTANTIATE_TEST_SUITE_P(
    Windows, GLViewWindowTest,
    ::testing::Values(
        WindowCase{
            "Narrow300x800", {300, 800}, {0, 150, 300, 500}, {212.5f, 387.5f}, true, {150, 100}},
        WindowCase{"Wide640x800", {640, 800}, {80, 0, 480, 800}, {420, 380}, true, {40, 400}},
        WindowCase{
            "Large1200x900", {1200, 900}, {330, 0, 540, 900}, {712.5f, 427.5f}, true, {1100, 450}},
        WindowCase{"Design480x800", {480, 800}, {0, 0, 480, 800}, {340, 380}, false, {}}),
    [](const ::testing::TestParamInfo<WindowCase>& c) { return c.param.name; });

TEST_F(GLViewTest, IgnoresEmptySizes) {
  makeView(960, 1600, ResolutionPolicy::EXACT_FIT);
  view->setFrameSize(0, 100);
  view->setFrameSize(100, -1);
  // The rejected call also carries a different policy, so the check below that EXACT_FIT is still
  // set shows that the call is ignored as a whole and not only its size.
  view->setDesignResolutionSize(0, 0, ResolutionPolicy::SHOW_ALL);
  EXPECT_EQ(view->getFrameSize(), Size(960, 1600));
  EXPECT_EQ(view->getDesignResolutionSize(), Size(480, 800));
  EXPECT_EQ(view->getResolutionPolicy(), ResolutionPolicy::EXACT_FIT);
  EXPECT_NEAR(view->getScaleX(), 2, kTolerance);
}

class GLViewInputTest : public RunningSceneFixture {};

TEST_F(GLViewInputTest, ForwardsTouchesInDesignPointsAndKeysToTheDispatcher) {
  GLView* view = GLView::create("test");
  view->setFrameSize(960, 1600);
  view->setDesignResolutionSize(480, 800, ResolutionPolicy::EXACT_FIT);
  Director::getInstance()->setOpenGLView(view);

  // The listeners below capture these vectors by reference, so they may fire only while the test
  // body is running.
  std::vector<Vec2> design;
  std::vector<Vec2> pixels;
  auto record = [&](Touch* t) {
    design.push_back(t->getLocation());
    pixels.push_back(t->getLocationInView());
  };
  auto* touches = EventListenerTouchOneByOne::create();
  touches->onTouchBegan = [&](Touch* t, Event*) {
    record(t);
    // Returning true claims the touch, which is what makes its later move, end and cancel calls
    // reach this listener.
    return true;
  };
  touches->onTouchMoved = [&](Touch* t, Event*) { record(t); };
  touches->onTouchEnded = [&](Touch* t, Event*) { record(t); };
  touches->onTouchCancelled = [&](Touch* t, Event*) { record(t); };
  dispatcher()->addEventListenerWithFixedPriority(touches, 1);
  std::vector<KeyCode> keys;
  auto* keyboard = EventListenerKeyboard::create();
  keyboard->onKeyReleased = [&keys](KeyCode k, Event*) { keys.push_back(k); };
  dispatcher()->addEventListenerWithFixedPriority(keyboard, 1);

  // The scale is 2, so pixel (100, 200) becomes design x = 100 / 2 = 50 and y = 800 - 200 / 2 =
  // 700. Touch 0 goes through begin, move and end, touch 1 through begin and cancel, so each of
  // the four callbacks is used.
  view->handleTouchesBegin({0}, {{0, 0}});
  view->handleTouchesMove({0}, {{480, 800}});
  view->handleTouchesEnd({0}, {{960, 1600}});
  view->handleTouchesBegin({1}, {{100, 200}});
  view->handleTouchesCancel({1}, {{200, 400}});
  view->handleKey(KeyCode::KEY_BACK, false);

  // Stops the test here on a wrong count, since the lines below index into the vectors.
  ASSERT_EQ(design.size(), 5u);
  expectNear(design[0], {0, 800});
  expectNear(design[1], {240, 400});
  expectNear(design[2], {480, 0});
  expectNear(design[3], {50, 700});
  expectNear(design[4], {100, 600});
  // The touch keeps its raw frame pixel next to the converted design point.
  expectNear(pixels[2], {960, 1600});
  EXPECT_EQ(keys, std::vector<KeyCode>{KeyCode::KEY_BACK});
}

}  // namespace
