// The looping pictures inside the two mode buttons: a ball knocked off the paddle into a
// wall of blocks (stage), and a wall of blocks creeping down on the paddle (survival).
// Seven frames each; the game holds the last one a moment before starting over.
#include <cmath>
#include <cstdio>
#include <string>

#include "tools/assetgen/art/ScreenArt.h"
#include "tools/assetgen/art/ScreenPaint.h"
#include "tools/assetgen/common/Paint.h"

namespace assetgen::screen {

using namespace palette;

namespace {

constexpr int kFrames = 7;
constexpr int kFrameWidth = 148, kFrameHeight = 98;
constexpr int kColumns = 6;
constexpr double kBlockW = 22, kBlockH = 10, kStep = 24, kRowStep = 12;
constexpr double kLeft = (kFrameWidth - kColumns * kStep) / 2.0 + 1;
constexpr double kPaddleY = 88, kBallRadius = 5;

struct Point {
  double x, y;
};

// The ball's path in the stage loop: up from the paddle, off the block, back down.
constexpr Point kStageBall[kFrames] = {{56, 78}, {64, 63}, {72, 51}, {80, 46},
                                       {88, 57}, {96, 69}, {104, 78}};
constexpr Point kStagePaddle[kFrames] = {{56, 0}, {60, 0}, {66, 0}, {74, 0},
                                         {84, 0}, {94, 0}, {104, 0}};
constexpr int kHitColumn = 3, kHitRow = 2, kHitFrame = 3;

void shards(cairo_t* cr, double cx, double cy, double spread, const Rgb& colour) {
  Rng rng(911);
  for (int i = 0; i < 7; ++i) {
    const double a = rng.uniform(0, 2 * M_PI);
    const double d = spread * rng.uniform(0.5, 1.0);
    const double s = rng.uniform(2.5, 4.5);
    cairo_save(cr);
    cairo_translate(cr, cx + std::cos(a) * d * 1.4, cy + std::sin(a) * d * 0.8);
    cairo_rotate(cr, a);
    cairo_rectangle(cr, -s / 2, -s / 3, s, s * 0.66);
    cairo_restore(cr);
    setColour(cr, colour);
    cairo_fill_preserve(cr);
    setColour(cr, kInk, 0.8);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
  }
}

void ballTrail(cairo_t* cr, Point from, Point to) {
  for (int i = 1; i <= 3; ++i) {
    const double t = i / 4.0;
    cairo_arc(cr, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 1.5 + t * 2, 0,
              2 * M_PI);
    setColour(cr, kCream, 0.1 + t * 0.3);
    cairo_fill(cr);
  }
}

void drawStageFrame(cairo_t* cr, int frame) {
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      if ((row == 2 && col == 1) || (row == 1 && col == 4)) continue;  // broken earlier
      const bool hit = row == kHitRow && col == kHitColumn;
      if (hit && frame > kHitFrame) continue;
      const double x = kLeft + col * kStep, y = 6 + row * kRowStep;
      miniBlock(cr, x, y, kBlockW, kBlockH, blockColour(col + row * 2));
      if (hit && frame == kHitFrame) {
        roundedRectPath(cr, x - 1, y - 1, kBlockW + 2, kBlockH + 2, 3);
        setColour(cr, {1, 1, 1}, 0.7);
        cairo_fill(cr);
      }
    }
  }
  const double hx = kLeft + kHitColumn * kStep + kBlockW / 2, hy = 6 + kHitRow * kRowStep + 5;
  if (frame == kHitFrame + 1) shards(cr, hx, hy, 9, blockColour(kHitColumn + kHitRow * 2));
  if (frame == kHitFrame + 2) shards(cr, hx, hy + 6, 15, blockColour(kHitColumn + kHitRow * 2));
  miniPaddle(cr, kStagePaddle[frame].x, kPaddleY, 40, 8);
  if (frame > 0) ballTrail(cr, kStageBall[frame - 1], kStageBall[frame]);
  miniBall(cr, kStageBall[frame].x, kStageBall[frame].y, kBallRadius);
}

void drawSurvivalFrame(cairo_t* cr, int frame) {
  // One row height per loop, and every row alike, so the last frame runs on into the first.
  const double offset = frame * kRowStep / kFrames;
  for (int row = -1; row < 4; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      const double y = 2 + row * kRowStep + offset;
      miniBlock(cr, kLeft + col * kStep, y, kBlockW, kBlockH, blockColour(col * 3 + 1));
    }
  }
  // The danger line the wall must not reach.
  const double lineY = 68;
  static constexpr double kDash[] = {5, 3};
  cairo_set_dash(cr, kDash, 2, 0);
  cairo_move_to(cr, 4, lineY);
  cairo_line_to(cr, kFrameWidth - 4, lineY);
  setColour(cr, kCoral, 0.85);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
  const double phase = 2 * M_PI * frame / kFrames;
  const double ballX = kFrameWidth / 2.0 + 36 * std::sin(phase);
  const double ballY = 80 - 14 * std::sin(M_PI * frame / kFrames);
  miniPaddle(cr, kFrameWidth / 2.0 + 30 * std::sin(phase), kPaddleY, 40, 8);
  miniBall(cr, ballX, ballY, kBallRadius);
}

std::string frameName(const char* stem, int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "title/%s%02d.png", stem, frame);
  return name;
}

}  // namespace

void writeModeAnimations(AssetWriter& out) {
  for (int frame = 0; frame < kFrames; ++frame) {
    out.image(frameName("ani_stage", frame), kFrameWidth, kFrameHeight,
              [frame](cairo_t* cr, int, int) { drawStageFrame(cr, frame); });
    out.image(frameName("ani_survival", frame), kFrameWidth, kFrameHeight,
              [frame](cairo_t* cr, int, int) { drawSurvivalFrame(cr, frame); });
  }
}

}  // namespace assetgen::screen
