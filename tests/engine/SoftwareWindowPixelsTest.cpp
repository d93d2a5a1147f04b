// On a window, SDL's software renderer takes speed paths the plain path does not: opaque
// copies from a second texture in the window's own format, the frame's clear put off until
// something draws (and left out under a first opaque picture over everything), and the opaque
// core of a translucent picture copied plainly around its blended rim. None may change a
// pixel, so every scene drawn on a window must come out exactly as the plain path draws it.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/render/Texture2D.h"
#include "engine/render/WindowRenderer.h"

using engine::BlendFunc;
using engine::Color4B;
using engine::Rect;
using engine::RenderBackend;
using engine::SdlRenderBackend;
using engine::Texture2D;
using engine::Vec2;
using engine::Vertex;

namespace {

// The size of the window, of both plain surfaces and of the photo, so a photo drawn at {0, 0,
// kWidth, kHeight} is unscaled and covers the target exactly.
constexpr int kWidth = 120;
constexpr int kHeight = 100;
constexpr Color4B kClearColour{20, 40, 60, 255};
// The frame before each scene, so that a clear left out shows.
constexpr Color4B kStaleColour{250, 0, 250, 255};
constexpr Color4B kUntinted{255, 255, 255, 255};
const Rect kWhole{0, 0, 1, 1};

// Fading over its rim, opaque inside: a core of 68 x 68, past the size where the window
// copies it plainly.
constexpr int kBadge = 80;
constexpr int kRim = 6;
constexpr int kBoard = 40;

// Gives back the reference that picture() takes instead of deleting, since a texture is counted
// and may have other holders.
struct Released {
  void operator()(Texture2D* texture) const { texture->release(); }
};
using Picture = std::unique_ptr<Texture2D, Released>;

// Lays a picture out row by row, four bytes a pixel in the order r, g, b, a and without padding,
// so a 40 x 40 board takes 6400 bytes.
template <typename PixelOf>
std::vector<uint8_t> pixels(int width, int height, PixelOf pixelOf) {
  std::vector<uint8_t> rgba;
  rgba.reserve(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color4B c = pixelOf(x, y);
      rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
    }
  }
  return rgba;
}

// Every pixel differs from its neighbours, so a copy a pixel off shows.
Color4B photoPixel(int x, int y) {
  // Sums past 255 wrap in the cast: at (2, 99) green is 198 + 80 = 278, stored as 22. Alpha stays
  // 255, which makes the photo opaque everywhere.
  return {static_cast<uint8_t>(x * 2), static_cast<uint8_t>(y * 2 + x % 3 * 40),
          static_cast<uint8_t>(x * y), 255};
}

// `edge` is the distance to the nearest side, 0 on the outermost pixels. Alpha climbs from 30 to
// 36 there up to at most 30 + 5 * 35 + 6 = 211 at edge 5, then jumps to 255 at edge 6, where the
// core begins. The colour sums stay within a byte for a badge of 80; a larger one would make them
// wrap.
Color4B badgePixel(int x, int y) {
  const int edge = std::min({x, y, kBadge - 1 - x, kBadge - 1 - y});
  const int alpha = edge >= kRim ? 255 : 30 + edge * 35 + (x + y) % 7;
  return {static_cast<uint8_t>(255 - x * 3), static_cast<uint8_t>(y * 3),
          static_cast<uint8_t>(100 + (x ^ y) % 128), static_cast<uint8_t>(alpha)};
}

// Shares no pixel with boardAfter: the blues would need y * 6 to equal 255 - y * 6, which no whole
// y gives. A board drawn from an outdated copy therefore differs everywhere.
Color4B boardBefore(int x, int y) {
  return {static_cast<uint8_t>(x * 6), 0, static_cast<uint8_t>(y * 6), 255};
}

Color4B boardAfter(int x, int y) {
  return {0, static_cast<uint8_t>(x * 6), static_cast<uint8_t>(255 - y * 6), 255};
}

template <typename PixelOf>
Picture picture(int width, int height, PixelOf pixelOf) {
  Texture2D* texture = Texture2D::createWithPixels(width, height, pixels(width, height, pixelOf));
  // SetUp empties the autorelease pool after making the pictures, so this reference is what keeps
  // the texture alive until Released gives it back.
  texture->retain();
  return Picture(texture);
}

// Each backend draws its own, as the game's pictures stay uploaded from frame to frame.
struct Pictures {
  Picture photo = picture(kWidth, kHeight, photoPixel);
  Picture badge = picture(kBadge, kBadge, badgePixel);
  Picture board = picture(kBoard, kBoard, boardBefore);
};

// The corners of `where` turned by `degrees` about its centre, in drawQuad's order, showing
// the part of the texture between part's corners.
void cornersOf(const Rect& where, const Color4B& colour, float degrees, const Rect& part,
               Vertex corners[4]) {
  const float turn = degrees * static_cast<float>(M_PI) / 180;
  const float c = std::cos(turn);
  const float s = std::sin(turn);
  const Vec2 centre{where.getMidX(), where.getMidY()};
  const float halfW = where.size.width / 2;
  const float halfH = where.size.height / 2;
  // Turns an offset from the centre and puts it back in place. A quarter turn maps (dx, dy) to
  // (-dy, dx), so the first corner of {70, 40, 48, 40}, at (-24, -20) from the centre (94, 60),
  // lands on (114, 36).
  const auto at = [&](float dx, float dy) {
    return centre + Vec2{dx * c - dy * s, dx * s + dy * c};
  };
  const float u0 = part.getMinX(), u1 = part.getMaxX();
  const float v0 = part.getMinY(), v1 = part.getMaxY();
  // One side comes first, then the other, so triangles 0, 1, 2 and 2, 1, 3 share the diagonal from
  // 1 to 2 and cover the quad once.
  corners[0] = {at(-halfW, -halfH), colour, {u0, v0}};
  corners[1] = {at(-halfW, halfH), colour, {u0, v1}};
  corners[2] = {at(halfW, -halfH), colour, {u1, v0}};
  corners[3] = {at(halfW, halfH), colour, {u1, v1}};
}

void draw(RenderBackend& backend, Texture2D* texture, const Rect& where,
          const Color4B& tint = kUntinted, float degrees = 0, const Rect& part = kWhole,
          BlendFunc blend = BlendFunc::ALPHA) {
  Vertex corners[4];
  cornersOf(where, tint, degrees, part, corners);
  backend.drawQuad(texture, corners, blend);
}

void fill(RenderBackend& backend, const Rect& where, const Color4B& colour) {
  draw(backend, nullptr, where, colour);
}

// Where the picture shows on the target. The desktop window fits it to views of other shapes
// with SDL's scale and viewport, and only the clear paints the bars beside it.
constexpr SDL_Rect kFullView{0, 0, kWidth, kHeight};
// fitTo turns this into scales of 60 / 120 = 0.5 and 80 / 100 = 0.8. Bars of 30 columns stay at
// each side, with 8 rows above and 12 below.
constexpr SDL_Rect kBarsAllRound{30, 8, 60, 80};
constexpr SDL_Rect kBarsAboveAndBelow{0, 8, kWidth, 80};
// No window gives these two, but SDL's scale and viewport may still be set so.
constexpr SDL_Rect kShrunkToTheCorner{0, 0, 60, 80};
// Scale 1 but shifted, so 10 columns at the left and 6 rows at the top stay bare while the far
// edges run off the target.
constexpr SDL_Rect kMoved{10, 6, kWidth, kHeight};

// A drawing replayed on four backends, each with its own Pictures, between beginFrame and
// endFrame. The lambdas capture nothing, as a plain function pointer requires, and must leave no
// clip pushed, because the same backend goes on to the next scene.
struct Scene {
  const char* name;
  SDL_Rect view;
  void (*draw)(RenderBackend& backend, Pictures& pictures);
};

// What comes first in a scene matters, since the first draw decides what becomes of the put-off
// clear. "That picture" in a name is the badge.
const Scene kScenes[] = {
    {"nothing drawn", kFullView, [](RenderBackend&, Pictures&) {}},
    {"opaque picture over the whole target first", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       fill(b, {50, 40, 20, 10}, {255, 255, 0, 255});
     }},
    {"opaque picture scaled past every edge first", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {-6, -5, 132, 110});
     }},
    {"opaque picture over part of the target first", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // Leaves 30 columns and 20 rows bare, where the clear colour must show and not the stale
       // one.
       draw(b, p.photo.get(), {30, 20, kWidth, kHeight});
     }},
    {"opaque picture over the whole target inside a clip", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // The quad covers the target but the clip lets only 90 x 70 pixels through, so the clear is
       // still needed around them.
       b.pushClip({10, 12, 90, 70});
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       b.popClip();
     }},
    {"opaque picture tinted over the whole target", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight}, {200, 150, 255, 255});
     }},
    {"opaque picture faded over the whole target", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // At alpha 140 about 45 percent of what lies beneath shows through, so a skipped clear
       // would mix in the stale colour.
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight}, {255, 255, 255, 140});
     }},
    {"small solid fill first", kFullView,
     [](RenderBackend& b, Pictures&) {
       fill(b, {40, 30, 20, 16}, {255, 128, 0, 255});
     }},
    {"translucent fill first", kFullView,
     [](RenderBackend& b, Pictures&) {
       fill(b, {10, 10, 50, 40}, {0, 255, 128, 128});
     }},
    {"triangle first", kFullView,
     [](RenderBackend& b, Pictures&) {
       const Color4B c{90, 200, 30, 255};
       const Vertex triangle[3] = {{{10, 10}, c, {}}, {{100, 30}, c, {}}, {{40, 90}, c, {}}};
       const int indices[3] = {0, 1, 2};
       b.drawTriangles(nullptr, triangle, 3, indices, 3, BlendFunc::ALPHA);
     }},
    {"translucent picture with an opaque core, unscaled, over two edges", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // The first badge's core spans x 76 to 144 and y -6 to 62, the second's x -14 to 54 and y
       // 46 to 114, so between them the cores are cut at all four edges.
       draw(b, p.badge.get(), {70, -12, kBadge, kBadge});
       draw(b, p.badge.get(), {-20, 40, kBadge, kBadge});
     }},
    {"part of that picture, unscaled, over a photo", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       // Of 80 pixels, 0.05 and 0.1 start the part at (4, 8) and 0.85 is 68, so it is drawn pixel
       // for pixel. Columns 4 to 71 and rows 8 to 75 keep two pixels of rim on two sides and a
       // core of 66 x 66.
       draw(b, p.badge.get(), {20, 15, 68, 68}, kUntinted, 0, {0.05f, 0.1f, 0.85f, 0.85f});
     }},
    {"that picture tinted", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       draw(b, p.badge.get(), {15, 5, kBadge, kBadge}, {200, 220, 255, 255});
     }},
    {"that picture scaled", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       draw(b, p.badge.get(), {-10, 20, 120, 64});
     }},
    {"that picture tinted and scaled", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       draw(b, p.badge.get(), {10, 20, 100, 60}, {200, 220, 255, 255});
     }},
    {"that picture faded", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // Fading takes the core's alpha down to 160 as well, so no part of the badge may be copied
       // plainly.
       draw(b, p.badge.get(), {15, 5, kBadge, kBadge}, {255, 255, 255, 160});
     }},
    {"that picture added", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       // Adding makes even the opaque core depend on the photo beneath it.
       draw(b, p.badge.get(), {15, 5, kBadge, kBadge}, kUntinted, 0, kWhole, BlendFunc::ADDITIVE);
     }},
    {"that picture turned", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.badge.get(), {20, 10, kBadge, kBadge}, kUntinted, 30);
       draw(b, p.photo.get(), {70, 40, 48, 40}, kUntinted, 90);
     }},
    {"a photo mirrored", kFullView,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight}, kUntinted, 0, {1, 0, -1, 1});
     }},
    {"particles of that picture first", kFullView,
     [](RenderBackend& b, Pictures& p) {
       std::vector<Vertex> quads(8);
       cornersOf({5, 5, kBadge, kBadge}, kUntinted, 0, kWhole, &quads[0]);
       cornersOf({50, 30, kBadge, kBadge}, kUntinted, 0, kWhole, &quads[4]);
       const int indices[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7};
       b.drawTriangles(p.badge.get(), quads.data(), 8, indices, 12, BlendFunc::ALPHA);
     }},
    {"an opaque picture whose pixels change between draws", kFullView,
     [](RenderBackend& b, Pictures& p) {
       // The first draw may leave a copy of the board behind, which the second update must make
       // void. The two squares do not touch, so the finished frame shows both: old pixels at x 10
       // to 49, new ones at x 60 to 99.
       p.board->updatePixels(pixels(kBoard, kBoard, boardBefore));
       draw(b, p.board.get(), {10, 10, kBoard, kBoard});
       p.board->updatePixels(pixels(kBoard, kBoard, boardAfter));
       draw(b, p.board.get(), {60, 40, kBoard, kBoard});
     }},
    {"opaque picture over the whole target with bars all round", kBarsAllRound,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
     }},
    {"opaque picture over the whole target with bars above and below", kBarsAboveAndBelow,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
     }},
    {"opaque picture over the whole target shrunk to the corner", kShrunkToTheCorner,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
     }},
    {"opaque picture over the whole target moved at scale 1", kMoved,
     [](RenderBackend& b, Pictures& p) {
       // Drawn pixel for pixel and as large as the target, yet the shift leaves two bare strips,
       // so size and scale alone do not prove the clear needless.
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
     }},
    {"translucent picture with an opaque core with bars all round", kBarsAllRound,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       draw(b, p.badge.get(), {25, 10, kBadge, kBadge});
     }},
    {"translucent picture with an opaque core with bars above and below", kBarsAboveAndBelow,
     [](RenderBackend& b, Pictures& p) {
       draw(b, p.photo.get(), {0, 0, kWidth, kHeight});
       draw(b, p.badge.get(), {25, 10, kBadge, kBadge});
     }},
};

// As the desktop window fits the picture to the view.
void fitTo(SDL_Renderer* renderer, const SDL_Rect& view) {
  // Relies on unfit having restored the defaults after the scene before.
  if (SDL_RectEquals(&view, &kFullView)) return;
  const float sx = static_cast<float>(view.w) / kWidth;
  const float sy = static_cast<float>(view.h) / kHeight;
  SDL_RenderSetScale(renderer, sx, sy);
  // SDL multiplies the viewport by the scale in force, so the scale is set first and the offset is
  // divided by it: 30 / 0.5 = 60 and 8 / 0.8 = 10, rounded because a float quotient may fall just
  // short.
  const SDL_Rect viewport{static_cast<int>(std::lround(view.x / sx)),
                          static_cast<int>(std::lround(view.y / sy)), kWidth, kHeight};
  SDL_RenderSetViewport(renderer, &viewport);
}

// SDL reads back only the viewport, so the bars are read at scale 1.
void unfit(SDL_Renderer* renderer) {
  SDL_RenderSetScale(renderer, 1, 1);
  SDL_RenderSetViewport(renderer, nullptr);
}

struct Frame {
  std::vector<uint8_t> rgba;
  int width = 0;
  int height = 0;
};

// Reading through the renderer carries out a clear that is still put off, so this cannot tell what
// a window shows; presented() is for that.
Frame readBack(SdlRenderBackend& backend) {
  Frame frame;
  EXPECT_TRUE(backend.readPixels(frame.rgba, frame.width, frame.height));
  return frame;
}

Color4B pixelAt(const Frame& frame, int i) {
  const uint8_t* p = &frame.rgba[static_cast<size_t>(i) * 4];
  return {p[0], p[1], p[2], p[3]};
}

std::string describe(const Color4B& c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) +
         ", " + std::to_string(c.a) + ")";
}

::testing::AssertionResult samePixels(const Frame& drawn, const Frame& plain) {
  if (drawn.width != plain.width || drawn.height != plain.height ||
      drawn.rgba.size() != plain.rgba.size())
    return ::testing::AssertionFailure() << "size " << drawn.width << " x " << drawn.height
                                         << " against " << plain.width << " x " << plain.height;
  int differing = 0;
  int first = -1;
  for (int i = 0; i < drawn.width * drawn.height; ++i) {
    if (pixelAt(drawn, i) == pixelAt(plain, i)) continue;
    if (first < 0) first = i;
    ++differing;
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  // The index is turned back into a place: 250 in a frame 120 wide is (10, 2).
  return ::testing::AssertionFailure()
         << differing << " pixels differ, first at (" << first % drawn.width << ", "
         << first / drawn.width << "): " << describe(pixelAt(drawn, first)) << " against "
         << describe(pixelAt(plain, first));
}

// An empty frame counts as a mismatch, so a failed read cannot pass as a cleared one.
bool allOf(const Frame& frame, const Color4B& colour) {
  for (int i = 0; i < frame.width * frame.height; ++i)
    if (!(pixelAt(frame, i) == colour)) return false;
  return frame.width > 0;
}

// The plain path, to hold a backend's frames against: SDL's software renderer on a surface of
// the same format but no window, so that the backend keeps no copies in the target's format,
// and the frame cleared before anything draws.
class PlainTarget {
 public:
  // The initialisers run in the order the members are declared and each uses the one before it, so
  // the three must stay in this order.
  explicit PlainTarget(Uint32 format)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, format)),
        renderer_(surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr),
        backend_(SdlRenderBackend::createForRenderer(renderer_)) {}
  ~PlainTarget() {
    // The backend draws through the renderer and the renderer into the surface, so they go in that
    // order. SDL does not free the surface along with a software renderer.
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
  }
  PlainTarget(const PlainTarget&) = delete;
  PlainTarget& operator=(const PlainTarget&) = delete;

  bool ready() const { return backend_ != nullptr; }

  Frame draw(const Scene& scene) {
    backend_->beginFrame(kClearColour);
    // Reading the frame does the clear that is put off.
    EXPECT_TRUE(allOf(readBack(*backend_), kClearColour)) << "the plain frame was not cleared";
    fitTo(renderer_, scene.view);
    scene.draw(*backend_, pictures_);
    backend_->endFrame();
    unfit(renderer_);
    return readBack(*backend_);
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
  std::unique_ptr<SdlRenderBackend> backend_;
  Pictures pictures_;
};

// Holds four backends: one on a window and one headless, each with a plain counterpart to compare
// it with.
class SoftwareWindowPixelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The override priority beats an environment variable, and the driver is chosen during
    // initialisation, so this comes first. The dummy driver needs no display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window_ = SDL_CreateWindow("pixels", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    onWindow_ = SdlRenderBackend::createForWindow(window_, engine::WindowRenderer::SOFTWARE);
    ASSERT_NE(onWindow_, nullptr) << SDL_GetError();
    headless_ = SdlRenderBackend::createSoftware(kWidth, kHeight);
    ASSERT_NE(headless_, nullptr);
    plainWindow_ = std::make_unique<PlainTarget>(SDL_PIXELFORMAT_RGB888);
    plainHeadless_ = std::make_unique<PlainTarget>(SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(plainWindow_->ready()) << SDL_GetError();
    ASSERT_TRUE(plainHeadless_->ready()) << SDL_GetError();
    windowPictures_ = std::make_unique<Pictures>();
    headlessPictures_ = std::make_unique<Pictures>();
    engine::AutoreleasePool::getInstance().clear();
  }

  void TearDown() override {
    // Runs after a failed SetUp too, so members may still be null. The backend on the window goes
    // before the window it draws into.
    windowPictures_.reset();
    headlessPictures_.reset();
    plainWindow_.reset();
    plainHeadless_.reset();
    onWindow_.reset();
    headless_.reset();
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Hints outlast the video subsystem, so they are put back for later tests in the same process.
    SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  }

  // A frame after a stale one, drawn as the game draws.
  static void drawAfterAStaleFrame(SdlRenderBackend& backend, Pictures& pictures,
                                   const Scene& scene) {
    backend.beginFrame(kStaleColour);
    backend.endFrame();
    // Comes before beginFrame, unlike in PlainTarget::draw, so the frame is begun with the scene's
    // scale and viewport already set.
    fitTo(backend.sdlRenderer(), scene.view);
    backend.beginFrame(kClearColour);
    scene.draw(backend, pictures);
    backend.endFrame();
    unfit(backend.sdlRenderer());
  }

  // What the window shows: read from its surface, as reading through the renderer would do
  // a clear that presenting left out.
  Frame presented() const {
    Frame frame;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface || SDL_LockSurface(surface) != 0) {
      ADD_FAILURE() << SDL_GetError();
      return frame;
    }
    frame.width = surface->w;
    frame.height = surface->h;
    frame.rgba.resize(static_cast<size_t>(surface->w) * surface->h * 4);
    // The window's format carries no alpha, and SDL fills in 255 for it. The surface's rows may be
    // padded, hence its pitch on one side and width * 4 on the other.
    EXPECT_EQ(SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels,
                                surface->pitch, SDL_PIXELFORMAT_RGBA32, frame.rgba.data(),
                                surface->w * 4),
              0)
        << SDL_GetError();
    SDL_UnlockSurface(surface);
    return frame;
  }

  SDL_Window* window_ = nullptr;
  std::unique_ptr<SdlRenderBackend> onWindow_;
  std::unique_ptr<SdlRenderBackend> headless_;
  std::unique_ptr<PlainTarget> plainWindow_;
  std::unique_ptr<PlainTarget> plainHeadless_;
  std::unique_ptr<Pictures> windowPictures_;
  std::unique_ptr<Pictures> headlessPictures_;
};

// The speed paths are taken only on SDL's software renderer into a window of depth 24.
TEST_F(SoftwareWindowPixelsTest, TheWindowIsTheKindTheSpeedPathsAreFor) {
  SDL_RendererInfo info{};
  ASSERT_EQ(SDL_GetRendererInfo(onWindow_->sdlRenderer(), &info), 0);
  EXPECT_STREQ(info.name, "software");
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  ASSERT_NE(surface, nullptr) << SDL_GetError();
  // The plain window target is created in this format, so with another one the scenes would not be
  // compared like with like.
  EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGB888))
      << SDL_GetPixelFormatName(surface->format->format);
}

TEST_F(SoftwareWindowPixelsTest, EverySceneShowsThePlainPathsPixels) {
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.name);
    drawAfterAStaleFrame(*onWindow_, *windowPictures_, scene);
    EXPECT_TRUE(samePixels(presented(), plainWindow_->draw(scene))) << "on the window";
    drawAfterAStaleFrame(*headless_, *headlessPictures_, scene);
    EXPECT_TRUE(samePixels(readBack(*headless_), plainHeadless_->draw(scene))) << "headless";
  }
}

}  // namespace
